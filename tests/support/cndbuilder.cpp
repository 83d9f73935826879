// CND record encoding for tests, the inverse of the converter's decoding:
// magnitudes of 16383 and more use the axis's offset bit; x's sign bit set
// means negative, y's sign bit set means positive.
#include "cndbuilder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#if defined(_WIN32)
#  include <process.h>
#endif

namespace cndtest {

namespace {

constexpr int kAxisOffset = 16383;

// High and low byte of a magnitude; the low byte takes what the high byte can't.
void splitValue(int value, unsigned char* hi, unsigned char* lo) {
    int h = value / 128;
    if (h > 255) h = 255;
    *hi = static_cast<unsigned char>(h);
    *lo = static_cast<unsigned char>(value - h * 128);
}

int encodeAxis(int v, unsigned char offsetBit, unsigned char* flags, unsigned char* hi, unsigned char* lo) {
    int m = v < 0 ? -v : v;
    if (m >= kAxisOffset) {
        *flags |= offsetBit;
        m -= kAxisOffset;
    }
    if (m > 255 * 128 + 255) throw std::out_of_range("coordinate out of the CND range");
    splitValue(m, hi, lo);
    return m;
}

}  // namespace

Record stitch(int kind, int x, int y) {
    Record r{};
    r[0] = static_cast<unsigned char>(kind & 7);
    encodeAxis(x, 0x10, &r[0], &r[1], &r[2]);
    encodeAxis(y, 0x08, &r[0], &r[3], &r[4]);
    if (x < 0) r[0] |= 0x40;
    if (y >= 0) r[0] |= 0x20;
    return r;
}

Record function(int code, int subCode, int value) {
    if (value < 0 || value > 255 * 128 + 255) throw std::out_of_range("function value out of range");
    Record r{};
    r[0] = 7;
    r[1] = static_cast<unsigned char>(code);
    r[2] = static_cast<unsigned char>(subCode);
    splitValue(value, &r[3], &r[4]);
    return r;
}

Record functionBytes(int code, unsigned char byte3, unsigned char byte4) {
    return Record{7, static_cast<unsigned char>(code), 0, byte3, byte4};
}

Record raw(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3, unsigned char b4) {
    return Record{b0, b1, b2, b3, b4};
}

std::string encode(const std::vector<Record>& records, bool withHeader, const std::string& trailing) {
    std::string bytes;
    if (withHeader) {
        bytes.assign(20, '\0');
        bytes[0] = 'A';
    }
    for (const Record& r : records) bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
    return bytes + trailing;
}

TempDir::TempDir() {
#if defined(_WIN32)
    // No mkdtemp here: a name from the process id and a counter, taken only
    // when create_directory makes it new.
    static unsigned serial = 0;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 1000 && path_.empty(); ++attempt) {
        const std::filesystem::path p =
            base / ("trovek-test-" + std::to_string(_getpid()) + "-" + std::to_string(serial++));
        if (std::filesystem::create_directory(p)) path_ = p.string();
    }
    if (path_.empty()) throw std::runtime_error("cannot make a temporary directory");
#else
    std::string tmpl = (std::filesystem::temp_directory_path() / "trovek-test-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
#endif
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const std::string p = file(name);
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p);
    return p;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace cndtest
