// The fuzz target's input: a 10-byte prefix choosing the settings that change
// a conversion and at most one host fault, then the CND file's bytes. A short
// input reads as if padded with zero bytes; shared by the target and the
// corpus generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "standin/control.h"

namespace fuzzinput {

constexpr std::size_t kPrefixBytes = 10;

// byte 0: fault, value % 9: 0 none, k = Fault(k - 1) (addpoint1 .. reallocate)
// bytes 1-2: the fault fires at call 1 + (little-endian 16-bit value)
// byte 3: its code, signed; 0 stands for -1 (a fault must fail)
// bytes 4-5: runLimit, little-endian signed 16-bit
// byte 6: headerOption; byte 7: fillAngleMode
// bytes 8-9: colour table seed c: entry k is c * (k + 1), wrapped to 16 bits
struct Config {
    bool faulted = false;
    standin::Fault op = standin::Fault::addpoint1;
    int nth = 1;
    int code = -1;
    std::int16_t runLimit = 0;
    std::uint8_t headerOption = 0;
    std::uint8_t fillAngleMode = 0;
    std::int16_t colourSeed = 0;
};

inline std::int16_t le16(std::uint8_t lo, std::uint8_t hi) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8));
}

// The prefix of data (zero-padded); *cnd and *cndSize get the bytes after it.
inline Config decode(const std::uint8_t* data, std::size_t size, const std::uint8_t** cnd, std::size_t* cndSize) {
    std::uint8_t b[kPrefixBytes] = {};
    for (std::size_t i = 0; i < kPrefixBytes && i < size; ++i) b[i] = data[i];
    Config c;
    const int fault = b[0] % 9;
    c.faulted = fault != 0;
    if (c.faulted) c.op = static_cast<standin::Fault>(fault - 1);
    c.nth = 1 + static_cast<std::uint16_t>(le16(b[1], b[2]));
    c.code = b[3] == 0 ? -1 : static_cast<std::int8_t>(b[3]);
    c.runLimit = le16(b[4], b[5]);
    c.headerOption = b[6];
    c.fillAngleMode = b[7];
    c.colourSeed = le16(b[8], b[9]);
    *cnd = size > kPrefixBytes ? data + kPrefixBytes : data + size;
    *cndSize = size > kPrefixBytes ? size - kPrefixBytes : 0;
    return c;
}

// The prefix that decode reads back as c (nth 1..65536, code -128..127 but not 0).
inline std::string encode(const Config& c) {
    std::string p(kPrefixBytes, '\0');
    const auto put16 = [&p](std::size_t at, int v) {
        p[at] = static_cast<char>(v & 0xff);
        p[at + 1] = static_cast<char>((v >> 8) & 0xff);
    };
    p[0] = static_cast<char>(c.faulted ? static_cast<int>(c.op) + 1 : 0);
    put16(1, c.nth - 1);
    p[3] = static_cast<char>(c.code == -1 ? 0 : c.code);
    put16(4, c.runLimit);
    p[6] = static_cast<char>(c.headerOption);
    p[7] = static_cast<char>(c.fillAngleMode);
    put16(8, c.colourSeed);
    return p;
}

}  // namespace fuzzinput
