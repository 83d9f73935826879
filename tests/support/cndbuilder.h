// Builds CND files for tests: records by kind and coordinates or by function
// code, sub-code and value, encoded the way the converter decodes them, and
// written to a temporary directory that is removed with its owner.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace cndtest {

using Record = std::array<unsigned char, 5>;

// A stitch record of kind 0..6 at raw coordinates (x, y); |x|, |y| <= 49023.
Record stitch(int kind, int x, int y);
inline Record plain(int x, int y) { return stitch(1, x, y); }
inline Record column(int x, int y) { return stitch(2, x, y); }
inline Record corner(int x, int y) { return stitch(3, x, y); }
inline Record pat(int x, int y) { return stitch(4, x, y); }
// A function record: code, sub-code and a value of 0..32895.
Record function(int code, int subCode = 0, int value = 0);
// Function 18 has no effect but leaves a break pending.
inline const Record kBreak = function(18);
// A function record whose bytes 3 and 4 are read singly (functions 24, 26).
Record functionBytes(int code, unsigned char byte3, unsigned char byte4);
// Five bytes as they stand.
Record raw(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3, unsigned char b4);

// The bytes of a file: the 20-byte 'A' header when withHeader, the records,
// then trailing bytes as they stand.
std::string encode(const std::vector<Record>& records, bool withHeader = true, const std::string& trailing = "");

// A temporary directory, removed with everything in it when destroyed.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Writes bytes to name inside the directory; returns the file's path.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace cndtest
