// The floor of a conversion: what a program costs that only reads a CND file
// the way the converter does (the optional header, then fread of one 5-byte
// record at a time) and decodes each record's kind and coordinates.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

struct DecodedRecord {
    std::uint8_t kind;  // 0..7; 7 is a function record, whose coordinates stay 0
    float x, y;
};

// Replaces *out with the records of the file at path; false when it cannot be opened.
bool readFloor(const char* path, std::vector<DecodedRecord>* out);

}  // namespace bench
