#pragma once
// A list of at most N items kept in place: what a round's result needs to
// carry (line wins, lit cells) without a heap allocation per spin.
#include <array>
#include <cassert>
#include <cstddef>

namespace machines {

template <class T, std::size_t N>
class FixedList {
public:
    void push_back(const T& item) {
        assert(size_ < N);
        items_[size_++] = item;
    }
    void clear() { size_ = 0; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    static constexpr std::size_t capacity() { return N; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    T& operator[](std::size_t i) { return items_[i]; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }
    T* begin() { return items_.data(); }
    T* end() { return items_.data() + size_; }

    friend bool operator==(const FixedList& a, const FixedList& b) {
        if (a.size_ != b.size_) return false;
        for (std::size_t i = 0; i < a.size_; ++i)
            if (!(a.items_[i] == b.items_[i])) return false;
        return true;
    }

private:
    std::array<T, N> items_{};
    std::size_t size_ = 0;
};

} // namespace machines
