#pragma once
// When a new value counts as a change: plain equality, except that a NaN on either side counts as equal,
// and tuples compare element by element under the same rules.
#include <cmath>
#include <cstddef>
#include <tuple>
#include <utility>

namespace react::impl {

inline bool Equals(double a, double b) { return a == b || std::isnan(a) || std::isnan(b); }
inline bool Equals(float a, float b) { return a == b || std::isnan(a) || std::isnan(b); }

template <typename T>
bool Equals(const T& a, const T& b) {
    return a == b;
}

template <typename... Ts>
bool Equals(const std::tuple<Ts...>& a, const std::tuple<Ts...>& b);

template <typename... Ts, std::size_t... I>
bool TupleEquals(const std::tuple<Ts...>& a, const std::tuple<Ts...>& b, std::index_sequence<I...>) {
    return (Equals(std::get<I>(a), std::get<I>(b)) && ...);
}

template <typename... Ts>
bool Equals(const std::tuple<Ts...>& a, const std::tuple<Ts...>& b) {
    return TupleEquals(a, b, std::index_sequence_for<Ts...>{});
}

} // namespace react::impl
