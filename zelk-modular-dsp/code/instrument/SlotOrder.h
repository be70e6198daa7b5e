#pragma once

// An ordered list of small integers (voices or touch slots) in a fixed array, with the
// moves voice allocation needs: to the front, to the back, removal and insertion. Never
// allocates.

#include <cstdint>

namespace zelk
{
template <int Capacity>
class SlotOrder
{
public:
    int size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    int operator[](int i) const noexcept { return items[i]; }
    int front() const noexcept { return items[0]; }
    int back() const noexcept { return items[count - 1]; }
    void clear() noexcept { count = 0; }

    int indexOf(int value) const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (items[i] == value)
                return i;
        return -1;
    }

    bool remove(int value) noexcept
    {
        const int i = indexOf(value);
        if (i < 0)
            return false;
        for (int k = i; k < count - 1; ++k)
            items[k] = items[k + 1];
        --count;
        return true;
    }

    // Inserts at position 0 ... size(); false when full.
    bool insert(int position, int value) noexcept
    {
        if (count >= Capacity || position < 0 || position > count)
            return false;
        for (int k = count; k > position; --k)
            items[k] = items[k - 1];
        items[position] = value;
        ++count;
        return true;
    }

    bool pushBack(int value) noexcept { return insert(count, value); }

    void moveToBack(int value) noexcept
    {
        if (remove(value))
            pushBack(value);
    }

    void moveToFront(int value) noexcept
    {
        if (remove(value))
            insert(0, value);
    }

private:
    int16_t items[Capacity] {};
    int count = 0;
};
} // namespace zelk
