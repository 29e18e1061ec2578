#pragma once
// A list of at most N items kept in place: what a round's result needs to
// carry (line wins, lit cells) without a heap allocation per spin.
#include <cassert>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace machines {

// Items must be trivially copyable: a list is made and copied without
// touching the unused capacity, so a round result costs what it holds.
template <class T, std::size_t N>
class FixedList {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    FixedList() = default;
    FixedList(const FixedList& o) : size_(o.size_) { std::memcpy(raw_, o.raw_, size_ * sizeof(T)); }
    FixedList& operator=(const FixedList& o) {
        size_ = o.size_;
        std::memcpy(raw_, o.raw_, size_ * sizeof(T));
        return *this;
    }

    void push_back(const T& item) {
        assert(size_ < N);
        new (raw_ + size_++ * sizeof(T)) T(item);
    }
    void clear() { size_ = 0; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    static constexpr std::size_t capacity() { return N; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }

    friend bool operator==(const FixedList& a, const FixedList& b) {
        if (a.size_ != b.size_) return false;
        for (std::size_t i = 0; i < a.size_; ++i)
            if (!(a[i] == b[i])) return false;
        return true;
    }

private:
    T* data() { return std::launder(reinterpret_cast<T*>(raw_)); }
    const T* data() const { return std::launder(reinterpret_cast<const T*>(raw_)); }

    std::size_t size_ = 0;
    alignas(T) unsigned char raw_[N * sizeof(T)];
};

} // namespace machines
