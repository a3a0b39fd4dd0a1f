#pragma once

// Field-wise hashing of records with optional members: an absent member hashes as a marker
// distinct from any present value.

#include <QHashFunctions>
#include <optional>

namespace ModelHash {
template <typename T> size_t combine(size_t seed, const T &value)
{
    return QtPrivate::QHashCombine()(seed, value);
}
template <typename T> size_t combine(size_t seed, const std::optional<T> &value)
{
    seed = QtPrivate::QHashCombine()(seed, value.has_value());
    return value ? combine(seed, *value) : seed;
}
template <typename... Ts> size_t multi(size_t seed, const Ts &...values)
{
    ((seed = combine(seed, values)), ...);
    return seed;
}
} // namespace ModelHash
