#pragma once

// A non-owning reference to a callable: passing a lambda through it never allocates, which
// std::function may do for larger captures. The callable must outlive the call.

#include <type_traits>
#include <utility>

namespace zelk
{
template <typename Signature>
class FunctionRef;

template <typename R, typename... Args>
class FunctionRef<R(Args...)>
{
public:
    FunctionRef() noexcept = default;
    FunctionRef(std::nullptr_t) noexcept {}

    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
    FunctionRef(F&& f) noexcept
        : object(const_cast<void*>(static_cast<const void*>(&f))),
          thunk([](void* o, Args... args) -> R { return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<Args>(args)...); })
    {
    }

    R operator()(Args... args) const { return thunk(object, std::forward<Args>(args)...); }
    explicit operator bool() const noexcept { return thunk != nullptr; }

private:
    void* object = nullptr;
    R (*thunk)(void*, Args...) = nullptr;
};
} // namespace zelk
