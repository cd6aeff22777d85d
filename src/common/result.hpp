// A small stand-in for std::expected (GCC 12 ships it only in C++23 mode).
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace kestrova {

// Wrapping the error lets Result tell a failure from a success even when T and E are the same
// type, as in Result<std::string, std::string>.
template <typename E> struct Unexpected {
    E error;
};

// The type is decayed, so fail("text") stores a const char*. It is converted to E only when a
// Result is built from it.
template <typename E> Unexpected<std::decay_t<E>> fail(E&& error) {
    return Unexpected<std::decay_t<E>>{std::forward<E>(error)};
}

template <typename T, typename E> class [[nodiscard]] Result {
  public:
    // Implicit, so a function can simply return a T.
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    template <typename G>
        requires std::is_constructible_v<E, G>
    Result(Unexpected<G> e) : state_(std::in_place_index<1>, E(std::move(e.error))) {}

    // value() on a failed Result, or error() on a successful one, throws std::bad_variant_access
    // through std::get.
    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    E& error() & { return std::get<1>(state_); }
    const E& error() const& { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }

  private:
    // Index 0 holds the value and index 1 the error.
    std::variant<T, E> state_;
};

// Result<void, E>: success carries nothing.
template <typename E> class [[nodiscard]] Result<void, E> {
  public:
    // A default-built Result<void, E> means success, and its error_ stays default-constructed.
    Result() = default;
    template <typename G>
        requires std::is_constructible_v<E, G>
    Result(Unexpected<G> e) : error_(E(std::move(e.error))), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    E& error() & { return error_; }
    const E& error() const& { return error_; }

  private:
    E error_{};
    bool failed_ = false;
};

} // namespace kestrova
