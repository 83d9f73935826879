// A small strict JSON reader for the designs the stand-in's savzix writes:
// the whole grammar of RFC 8259 (no comments, no trailing commas, nothing
// after the value), read into a flat list of tokens so that a large design
// costs one allocation. Relies only on the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzjson {

enum class Kind : std::uint8_t { null, boolean, number, string, array, object };

// One value. A container is followed by its contents: an array by its
// elements, an object by name and value pairs (the name a string token).
struct Token {
    Kind kind;
    bool flag;               // a boolean's value
    std::uint32_t end;       // index of the token after this value and its contents
    double number;           // a number's value, correctly rounded
    std::string_view text;   // a string's text between the quotes, escapes as written
};

using Document = std::vector<Token>;

// Parses text whole into *doc (tokens pointing into text; what *doc held is
// dropped, its capacity kept): true when it is one valid JSON value; false
// (with *error saying where) for anything else.
bool parse(const std::string& text, Document* doc, std::string* error);

// The value of member key of the object at index obj; 0 when there is none
// or obj is no object (index 0 is the root, never a member).
std::size_t member(const Document& doc, std::size_t obj, std::string_view key);

// The indices of the elements of the array at index arr (empty when it is none).
std::vector<std::size_t> elements(const Document& doc, std::size_t arr);

}  // namespace fuzzjson
