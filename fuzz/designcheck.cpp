// Design checks for the fuzz target. The host's arrays are read through
// their stores within allocatedBytes, never through operator[], so that a
// check neither grows an array nor calls the host's store.
#include "designcheck.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "fuzz/json.h"
#include "host/Tamlet.h"
#include "standin/control.h"

namespace designcheck {

namespace {

// Points run from 0 to these limits, both ends included; the host's stored points and the saved
// design's points are held to the same area through inArea.
constexpr double kAreaWidth = 636.0;
constexpr double kAreaHeight = 389.0;
// Normalised coordinates are rounded to float once: a few ulps of 636.
constexpr double kSlack = 1e-3;

// Returns false and leaves *out untouched when element i does not lie whole inside the allocated
// bytes. With 4-byte elements, i = 2 needs end = 12 bytes. The bound is the allocation, not how
// many elements the host has in use, so callers limit i by the segment or point count themselves.
template <class T>
bool readAt(const PArray<T>& a, long long i, T* out) {
    if (a.store.data == nullptr || i < 0) return false;
    const unsigned long long end = (static_cast<unsigned long long>(i) + 1) * sizeof(T);
    if (end > a.store.allocatedBytes) return false;
    // A byte copy makes no demand on the alignment of the raw store.
    std::memcpy(out, a.store.data + static_cast<std::size_t>(i) * sizeof(T), sizeof(T));
    return true;
}

bool inArea(double x, double y) {
    return std::isfinite(x) && std::isfinite(y) && x >= -kSlack && x <= kAreaWidth + kSlack && y >= -kSlack &&
           y <= kAreaHeight + kSlack;
}

std::string at(const char* what, long long i) { return std::string(what) + " " + std::to_string(i); }

using fuzzjson::Document;
using fuzzjson::Kind;

// member gives 0 for a missing key, so the i != 0 test here and in is() turns an absent member
// into a failed check instead of a look at the root token.
bool isNumber(const Document& d, std::size_t i) { return i != 0 && d[i].kind == Kind::number; }
// Judges the value, not the spelling: 3.0 and 1e2 pass. A number too large for double is read as
// infinity and passes as well; the comparisons that callers make next reject it.
bool isInteger(const Document& d, std::size_t i) { return isNumber(d, i) && d[i].number == std::floor(d[i].number); }
bool is(const Document& d, std::size_t i, Kind k) { return i != 0 && d[i].kind == k; }

// A JSON [x, y] pair inside the working area.
bool pairInArea(const Document& d, std::size_t i) {
    // The end test comes first because it ensures that tokens i + 1 and i + 2 exist. An array at
    // 10 holding two numbers ends at 13; a nested [[1]] also spans three tokens, but fails
    // isNumber.
    return is(d, i, Kind::array) && d[i].end == i + 3 && isNumber(d, i + 1) && isNumber(d, i + 2) &&
           inArea(d[i + 1].number, d[i + 2].number);
}

std::string checkHeader(const Document& d, std::size_t header, std::size_t segments) {
    const std::size_t count = fuzzjson::member(d, header, "segmentCount");
    // The header's count is compared modulo 65536, so 65537 saved segments must appear as 1.
    if (!isInteger(d, count) || d[count].number != static_cast<double>(segments % 65536))
        return "header segmentCount differs from the segments saved";
    const std::size_t extent = fuzzjson::member(d, header, "extent");
    if (!is(d, extent, Kind::array) || d[extent].end != extent + 5) return "header extent malformed";
    // Four numbers taken as two x, y pairs: with extent at 20, the pairs are tokens 21, 22 and 23,
    // 24, and the end must be 25.
    for (std::size_t k = extent + 1; k < extent + 5; k += 2)
        if (!isNumber(d, k) || !isNumber(d, k + 1) || !inArea(d[k].number, d[k + 1].number))
            return "header extent outside the working area";
    for (const char* key : {"startPoint", "endPoint", "firstPoint", "lastPoint"})
        if (!pairInArea(d, fuzzjson::member(d, header, key))) return std::string("header ") + key + " outside the working area";
    return {};
}

// A segment that is no object needs no test of its own: every member lookup then gives 0 and the
// index check fails.
std::string checkSegment(const Document& d, std::size_t seg, std::size_t i, int pointCount) {
    const std::size_t index = fuzzjson::member(d, seg, "index");
    const std::size_t count = fuzzjson::member(d, seg, "count");
    const std::size_t first = fuzzjson::member(d, seg, "first");
    const std::size_t points = fuzzjson::member(d, seg, "points");
    if (!isInteger(d, index) || d[index].number != static_cast<double>(i)) return at("index out of order at segment", i);
    if (!isInteger(d, count) || !isInteger(d, first) || !is(d, points, Kind::array))
        return at("fields missing in segment", i);
    const double n = d[count].number, f = d[first].number;
    if (n < 0) return at("negative count in saved segment", i);
    // The sum is made in doubles, so huge values cannot wrap. With 10 points, first 8 and count 2
    // pass, count 3 fails, and an empty segment may start at 10.
    if (f < 0 || f + n > pointCount) return at("saved segment's points beyond the point count: segment", i);
    std::size_t k = 0;
    // Steps by each element's end, so a malformed nested element is met as one value and rejected.
    for (std::size_t p = points + 1; p < d[points].end; p = d[p].end, ++k)
        if (!pairInArea(d, p)) return at("point outside the working area in saved segment", i);
    if (static_cast<double>(k) != n) return at("count differs from points in segment", i);
    return {};
}

// Mixes the bytes of elements 0 to n - 1 of a, as far as they can be read,
// into *h eight at a time, then their length.
template <class T>
void hashElements(const PArray<T>& a, long long n, std::uint64_t* h) {
    // Nothing is mixed in here, not even a length, so a missing array and an empty one leave the
    // same hash.
    if (a.store.data == nullptr || n <= 0) return;
    const unsigned long long readable = a.store.allocatedBytes / sizeof(T);
    // For n = 5 with 12 readable bytes of 4-byte elements, 3 elements are hashed: one 8-byte word,
    // then 4 single bytes.
    const std::size_t bytes =
        static_cast<std::size_t>(static_cast<unsigned long long>(n) < readable ? n : readable) * sizeof(T);
    const unsigned char* b = a.store.data;
    std::size_t k = 0;
    // Words are loaded in the machine's byte order, so hashes compare only between machines of the
    // same order.
    for (; k + 8 <= bytes; k += 8) {
        std::uint64_t w;
        std::memcpy(&w, b + k, 8);
        *h = (*h ^ w) * 0x9e3779b97f4a7c15ULL;
        *h ^= *h >> 29;
    }
    for (; k < bytes; ++k) *h = (*h ^ b[k]) * 0x100000001b3ULL;
    *h = (*h ^ bytes) * 0x9e3779b97f4a7c15ULL;
}

}  // namespace

// The newest slot's first point equals the number of points stored before it. The -1 for an
// unreadable slot may be passed on: checkHostDesign reports it and fingerprint skips the point
// arrays.
int finalPointCount() {
    zixstc3 slot;
    if (!readAt(vm_sgmt3, standin::lastOpenedSlot(), &slot)) return -1;
    return slot.first;
}

std::string checkHostDesign(int result, int pointCount) {
    if (pointCount < 0) return "point count unreadable or negative";
    const int count = getVMSegmentCount();
    // After success the count is the number of segments; after a failure the
    // index of the last one (-1 for none).
    if (count < (result == 0 ? 0 : -1)) return at("segment count", count);
    // With count 3, success checks segments 0 to 2 and failure 0 to 3; a failure with -1 checks
    // none.
    const int last = result == 0 ? count - 1 : count;
    for (int s = 0; s <= last; ++s) {
        zixstc1 r1;
        zixstc3 r3;
        if (!readAt(vm_sgmt1, s, &r1) || !readAt(vm_sgmt3, s, &r3)) return at("unreadable segment", s);
        if (r1.count < 0) return at("negative count in segment", s);
        // Widened to 64 bits because the sum of two large ints could overflow and slip under
        // pointCount.
        if (r3.first < 0 || std::int64_t{r3.first} + r1.count > pointCount)
            return at("points beyond the point count in segment", s);
    }
    // After a failure only the segment records are checked, not the coordinates.
    if (result != 0) return {};
    for (int i = 0; i < pointCount; ++i) {
        float x, y;
        if (!readAt(vm_xcoord, i, &x) || !readAt(vm_ycoord, i, &y)) return at("unreadable point", i);
        if (!inArea(x, y)) return at("point outside the working area:", i);
    }
    return {};
}

// One hash is threaded through all the arrays, so their order is part of the result and changing
// it changes every fingerprint.
std::uint64_t fingerprint(int pointCount) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    // Up to the slot at the count, whether that is the last segment or the one after.
    const long long segments = static_cast<long long>(getVMSegmentCount()) + 1;
    hashElements(vm_sgmt1, segments, &h);
    hashElements(vm_sgmt2, segments, &h);
    hashElements(vm_sgmt3, segments, &h);
    hashElements(vm_sgmt4, segments, &h);
    hashElements(vm_xcoord, pointCount, &h);
    hashElements(vm_ycoord, pointCount, &h);
    hashElements(vm_linetype, pointCount, &h);
    return h;
}

// Stops at the first fault found. The token list is shared between calls, so calls must not
// overlap, and its text views are valid only while json lives.
std::string checkSavedDesign(const std::string& json, int pointCount, int segmentCount) {
    // Kept from call to call: a large design's tokens take megabytes, which a
    // fresh list would take from the system again, page by page.
    static Document& d = *new Document();
    std::string error;
    if (!fuzzjson::parse(json, &d, &error)) return "saved design is not JSON: " + error;
    const std::size_t format = fuzzjson::member(d, 0, "format");
    const std::size_t version = fuzzjson::member(d, 0, "version");
    const std::size_t header = fuzzjson::member(d, 0, "header");
    const std::size_t segments = fuzzjson::member(d, 0, "segments");
    if (!is(d, format, Kind::string) || d[format].text != "trovek-design" || !isInteger(d, version) ||
        d[version].number != 1)
        return "saved design has no format and version 1";
    if (!is(d, header, Kind::object) || !is(d, segments, Kind::array)) return "saved design lacks header or segments";
    const std::vector<std::size_t> segs = fuzzjson::elements(d, segments);
    // Tested before the segments are walked; a negative segmentCount becomes a huge unsigned value
    // and cannot match.
    if (segs.size() != static_cast<std::size_t>(segmentCount))
        return "saved " + std::to_string(segs.size()) + " segments of " + std::to_string(segmentCount);
    std::string fault = checkHeader(d, header, segs.size());
    for (std::size_t i = 0; fault.empty() && i < segs.size(); ++i) fault = checkSegment(d, segs[i], i, pointCount);
    return fault;
}

}  // namespace designcheck
