// Conversions of floating-point values to the host's integer fields. The host
// truncates toward zero and keeps the low bits of a narrower field; a value
// with no integer meaning (NaN, infinite, beyond 64 bits) becomes 0 instead of
// undefined behaviour.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

// Truncations are of double results; extended-precision intermediates (x87)
// would move values such as 600 * (1/6) below a whole number.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double");

// 1/6 as the host has it: raw file units to design units, and the run stitch
// length of a corner mark's distance.
constexpr double kSixth = 0.16666666666666666;

// v truncated toward zero; 0 when v is not finite or lies outside int64_t.
inline std::int64_t truncToInt64(double v) {
    if (!std::isfinite(v)) return 0;
    // 2^63 is exact in double; the range is [-2^63, 2^63).
    if (v >= 9223372036854775808.0 || v < -9223372036854775808.0) return 0;
    return static_cast<std::int64_t>(v);
}

// v truncated toward zero, narrowed to its low 32 bits.
inline std::int32_t truncToInt32(double v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(truncToInt64(v)));
}

// v truncated toward zero, narrowed to its low 16 bits.
inline std::uint16_t truncToU16(double v) {
    return static_cast<std::uint16_t>(truncToInt64(v));
}
