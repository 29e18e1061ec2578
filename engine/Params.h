#pragma once
// What a scene or overlay is opened with: one record of the opener's own type
// (a plain struct), or nothing. The scene asks for the type it reads; a
// record of another type, or none, answers nullptr, so each scene decides in
// one place what it shows when it was opened without its record.
//
// Copies share nothing: a record is copied with the options that carry it.
#include <any>
#include <type_traits>
#include <utility>

namespace eng {

class Params {
public:
    Params() = default;
    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Params>>>
    Params(T&& record) : record_(std::forward<T>(record)) {}

    // The record when it is a T, else nullptr.
    template <class T>
    const T* get() const {
        return std::any_cast<T>(&record_);
    }
    bool empty() const { return !record_.has_value(); }

private:
    std::any record_;
};

} // namespace eng
