#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// A std::vector that starts with room for Reserve elements and keeps that room when copied.
// The board's history uses it so that a copied board (the search may copy one per thread) still
// makes and takes back moves without allocating.
template <class T, std::size_t Reserve>
class ktReservedVector : public std::vector<T> {
  public:
    /// Empty, with room for Reserve elements.
    ktReservedVector() { this->reserve(Reserve); }
    /// The same elements, with room for at least Reserve.
    ktReservedVector(const ktReservedVector& other) : std::vector<T>() {
        this->reserve(std::max(Reserve, other.size()));
        this->assign(other.begin(), other.end());
    }
    /// Takes the other's elements and room.
    ktReservedVector(ktReservedVector&&) noexcept = default;
    /// Replaces the elements, keeping the room already held.
    ktReservedVector& operator=(const ktReservedVector& other) {
        if (this != &other) this->assign(other.begin(), other.end());
        return *this;
    }
    /// Takes the other's elements and room.
    ktReservedVector& operator=(ktReservedVector&&) noexcept = default;
};
