#pragma once
// Fixed 40-entry arrays indexed from 1, as the whole program counts oxides,
// end-members and fields from 1. Entry 40 doubles as the slot for columns
// whose names match no oxide.
#include <array>
#include <cstdint>
#include <string>

constexpr int veclen = 40;

template <class T>
struct Vec40 {
    std::array<T, veclen> a{};
    T& operator[](int i) { return a[static_cast<std::size_t>(i - 1)]; }
    const T& operator[](int i) const { return a[static_cast<std::size_t>(i - 1)]; }
    bool operator==(const Vec40&) const = default;
};

using stringvec = Vec40<std::string>;
using realvec = Vec40<double>;
using intvec = Vec40<std::int32_t>;
