#pragma once

// A list with a fixed capacity reserved up front, so adding to it never allocates once the
// graph is built. Insertion order is kept; duplicates are allowed.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zelk
{
template <typename T>
class BoundedList
{
public:
    void reserve(size_t newCapacity)
    {
        items.reserve(newCapacity);
        capacity = newCapacity;
    }

    // Appends and returns true, or returns false when the list is full.
    bool push(T item)
    {
        if (items.size() >= capacity)
            return false;
        items.push_back(item);
        return true;
    }

    bool isFull() const noexcept { return items.size() >= capacity; }

    // Removes every occurrence; never allocates.
    void removeAll(T item) { items.erase(std::remove(items.begin(), items.end(), item), items.end()); }

    bool contains(T item) const { return std::find(items.begin(), items.end(), item) != items.end(); }
    void clear() noexcept { items.clear(); }
    size_t size() const noexcept { return items.size(); }
    bool empty() const noexcept { return items.empty(); }
    size_t getCapacity() const noexcept { return capacity; }
    T operator[](size_t i) const noexcept { return items[i]; }

    auto begin() const noexcept { return items.begin(); }
    auto end() const noexcept { return items.end(); }

private:
    std::vector<T> items;
    size_t capacity = 0;
};
} // namespace zelk
