// Writes the fuzz target's seed corpus, small designs made with the tests'
// CND builder behind the target's settings and fault prefix:
// build/make-corpus fuzz/corpus. Relies on fuzz/fuzzinput.h for the prefix.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzzinput.h"
#include "support/cndbuilder.h"

using namespace cndtest;
using fuzzinput::Config;
using standin::Fault;

namespace {

// Settings as a host would have them: the run check on, no fault.
Config settings(std::int16_t runLimit = 40, std::uint8_t headerOption = 0, std::uint8_t fillAngleMode = 0) {
    Config c;
    c.runLimit = runLimit;
    c.headerOption = headerOption;
    c.fillAngleMode = fillAngleMode;
    c.colourSeed = 257;
    return c;
}

Config fault(Fault op, int nth, int code) {
    Config c = settings();
    c.faulted = true;
    c.op = op;
    c.nth = nth;
    c.code = code;
    return c;
}

void append(std::vector<Record>& to, const std::vector<Record>& more) { to.insert(to.end(), more.begin(), more.end()); }

// Plain stitching through every function code: runs, short runs, default
// types, lengths, density, pull, offsets, settings, colours, marks, origin
// stitches, codes without effect and unknown ones; kinds 0, 5 and 6.
std::vector<Record> functions() {
    std::vector<Record> r;
    for (int i = 0; i < 6; ++i) r.push_back(plain(i * 60, (i % 2) * 120));
    r.push_back(corner(400, 120));
    r.push_back(plain(400, 500));
    r.push_back(corner(300, 600));
    r.push_back(corner(200, 700));
    r.push_back(plain(100, 600));
    r.push_back(stitch(0, 0, 0));
    r.push_back(function(13));
    r.push_back(plain(90, 610));
    r.push_back(function(13, 7));
    r.push_back(plain(80, 620));
    r.push_back(function(45));
    r.push_back(plain(70, 630));
    r.push_back(function(6));
    for (int i = 1; i <= 7; ++i) r.push_back(plain(70 + i * 40, 630 - i * 30));
    r.push_back(function(9));
    for (int i = 1; i <= 3; ++i) r.push_back(plain(400 + i * 50, 400));
    r.push_back(function(10));
    r.push_back(plain(600, 500));
    r.push_back(function(12));
    r.push_back(plain(650, 550));
    r.push_back(corner(700, 600));
    r.push_back(function(20, 0, 240));
    r.push_back(plain(750, 650));
    r.push_back(function(20, 1, 300));
    r.push_back(function(19, 0, 80));
    r.push_back(function(32, 9, 900));
    for (int i = 0; i < 5; ++i) r.push_back(functionBytes(24, static_cast<unsigned char>(10 * i), 200));
    r.push_back(plain(800, 700));
    for (auto [setting, choice] : {std::pair{16, 0}, {16, 1}, {16, 2}, {16, 3}, {7, 1}, {7, 0}, {19, 1}, {19, 0}, {99, 9}})
        r.push_back(functionBytes(26, static_cast<unsigned char>(setting), static_cast<unsigned char>(choice)));
    r.push_back(plain(850, 700));
    for (int code : {18, 22, 30, 34, 39, 46, 11, 29, 29, 0, 1, 50, 127, 255}) r.push_back(function(code));
    r.push_back(plain(900, 750));
    r.push_back(stitch(5, 950, 750));
    r.push_back(stitch(6, 1000, 800));
    r.push_back(function(9));
    r.push_back(function(29));
    r.push_back(plain(1100, 800));
    return r;
}

// Columns of both variants: straight, turning at corners, split, arcs.
std::vector<Record> columns() {
    std::vector<Record> r{plain(300, 1500), column(300, 1700), column(500, 1500), column(500, 1700),
                          corner(680, 1680)};
    for (int y : {1900, 2100}) {
        r.push_back(column(700, y));
        r.push_back(column(500, y));
    }
    r.push_back(plain(400, 2300));
    r.push_back(functionBytes(26, 19, 1));
    append(r, {plain(0, -10), column(0, 10), column(50, 0), corner(100, -10), plain(100, 10)});
    append(r, {plain(0, 0), column(0, 20), corner(10, 10), column(20, 0), plain(20, 20)});
    r.push_back(functionBytes(26, 19, 0));
    append(r, {plain(0, 0), column(0, 20), column(10, 0), column(10, 20), corner(20, 10), column(30, 0),
               column(30, 20), column(40, 0), corner(50, 10), corner(60, 20), column(70, 0), column(70, 20)});
    append(r, {plain(-90, 0), column(-110, 0), corner(0, 100), column(90, 0), column(110, 0), plain(200, 0)});
    for (int k = 1; k <= 12; ++k) r.push_back(column((k + 1) / 2 * 40, k % 2 ? 80 : 0));
    r.push_back(corner(300, 40));
    r.push_back(pat(310, 40));
    r.push_back(plain(400, 40));
    return r;
}

// A four-corner fill: corners, the boundary passes, the closing corner.
std::vector<Record> fill(int sub, int value) {
    std::vector<Record> r{function(7, sub, value)};
    for (const auto& [x, y] : {std::pair{600, 2300}, {1500, 2360}, {1500, 3000}, {600, 2940}}) r.push_back(plain(x, y));
    append(r, {column(0, 0), plain(1560, 2600), plain(1540, 2800), column(0, 0), column(0, 0), plain(560, 2700),
               plain(540, 2500), corner(0, 0), plain(1800, 3200)});
    return r;
}

std::vector<Record> fills() {
    std::vector<Record> r{plain(500, 2200)};
    append(r, fill(4, 130));
    append(r, fill(20, 400));
    append(r, fill(16, 90));
    append(r, fill(21, 0));
    r.push_back(function(11));
    append(r, {function(7, 2, 60), plain(0, 0), plain(900, -40), plain(900, 600), plain(0, 640), plain(950, 300)});
    append(r, {function(7, 8, 60), plain(0, 0), plain(0, 900), plain(600, 900), plain(600, 0), column(0, 0)});
    r.push_back(plain(100, 100));
    return r;
}

// Fill passes that start before their start line, fall back, leave the
// fill and end past their end line, on a square and on a tilted fill.
std::vector<Record> fillPasses() {
    const Record edge = column(7, 7);  // an edge point's own position is not used
    std::vector<Record> r{plain(-500, 2000), plain(-400, 2000), function(7, 21)};
    append(r, {plain(0, 0), plain(1000, 0), plain(1000, 1000), plain(0, 1000)});
    append(r, {edge, plain(1100, -50), plain(1100, -80), plain(1200, 100), plain(1150, 500), plain(1200, 450),
               plain(1250, 260), plain(1100, 1100), plain(1100, 1200), edge});
    append(r, {edge, plain(-100, 1050), plain(-200, 900), plain(-150, 950), plain(-100, 500), plain(-100, -50),
               plain(-100, -100), corner(5, 5)});
    append(r, {function(7, 21), plain(0, 0), plain(866, 500), plain(366, 1366), plain(-500, 866)});
    append(r, {edge, plain(600, 800), plain(660, 720), plain(700, 1500), edge, edge, plain(-300, 900),
               plain(-400, 400), plain(-450, 380), corner(5, 5), plain(0, 0)});
    append(r, {function(7, 21), plain(0, 0), plain(1000, 0), plain(1000, 1000), plain(0, 1000), edge,
               plain(1100, 500), corner(5, 5), edge, plain(10, 10)});
    return r;
}

// Steps that need a record right after another: an arc fitted by a plain
// point, default and run starts over a restarted corner mark, an open fill
// dropped, a range re-armed while it ends in the open segment, a placement
// over its own range.
std::vector<Record> sequences() {
    std::vector<Record> r{plain(0, 0), column(0, 20), column(10, 0), column(10, 20), corner(20, 10), plain(30, 10)};
    append(r, {plain(0, 0), corner(10, 0), corner(20, 10), corner(30, 0), function(12), plain(40, 40)});
    append(r, {plain(50, 0), corner(60, 0), function(10), function(9), plain(70, 10)});
    append(r, {plain(80, 0), corner(90, 0), function(12), function(10), function(6), plain(100, 10)});
    append(r, {function(7, 21), plain(0, 0), plain(100, 0), function(11), plain(5, 5)});
    append(r, {function(16, 0), pat(200, 200), plain(210, 200), plain(220, 210), pat(0, 0), function(16, 0)});
    append(r, {pat(300, 300), plain(310, 300), plain(320, 320), pat(0, 0), function(17, 0), plain(400, 400),
               pat(400, 450), plain(500, 500)});
    return r;
}

// Both patterns recorded, placed with two and three points, re-armed.
std::vector<Record> patterns() {
    std::vector<Record> r{plain(100, 100), function(16, 0), pat(100, 110)};
    for (int i = 1; i <= 4; ++i) r.push_back(plain(100 + i * 30, 100 + (i % 2) * 30));
    append(r, {kBreak, plain(300, 200), plain(330, 240), pat(0, 0)});
    append(r, {function(17, 0), plain(800, 800), pat(800, 700)});
    append(r, {plain(900, 900), corner(900, 950), pat(950, 900)});
    append(r, {plain(100, 0), function(16, 1), pat(100, 10), plain(100, 0), plain(100, 5), plain(103, 5), pat(0, 0)});
    append(r, {function(17, 1), plain(200, 200), pat(210, 200)});
    append(r, {function(16, 0), pat(5, 5), plain(20, 20), pat(6, 6)});
    append(r, {function(17, 0), plain(300, 300), pat(300, 320), function(16, 1), pat(1, 1), plain(40, 40)});
    return r;
}

// One segment of n plain points.
std::vector<Record> longSegment(int n) {
    std::vector<Record> r;
    for (int i = 0; i < n; ++i) r.push_back(plain((i % 100) * 30, (i / 100) * 30 + (i % 2)));
    return r;
}

// A column of n column points after a plain one: past 3999 the segment limit ends the conversion.
std::vector<Record> longColumn(int n) {
    std::vector<Record> r{plain(0, 0)};
    for (int i = 0; i < n; ++i) r.push_back(column((i / 2) * 20 % 30000, (i % 2) * 100));
    return r;
}

// A recorded range copied until the copies reach the design's point limit,
// then stitches until the driver's limit ends the conversion.
std::vector<Record> pointLimit() {
    std::vector<Record> r{plain(0, 0), function(16, 0), pat(0, 10)};
    append(r, longSegment(600));
    r.push_back(pat(0, 0));
    r.push_back(function(17, 0));
    for (int i = 0; i < 170; ++i) append(r, {plain(i * 7, 5000), pat(i * 7, 5100)});
    // Then single points up to the driver's limit of 99999, and one past it.
    for (int i = 0; i < 240; ++i) r.push_back(plain(i * 5, 6000 + i % 2));
    return r;
}

// A recorded range of many small segments copied until the segment limit.
std::vector<Record> segmentLimit() {
    std::vector<Record> r{plain(0, 0), function(16, 0), pat(0, 10)};
    for (int s = 0; s < 12; ++s) append(r, {kBreak, plain(s * 20, 0), plain(s * 20, 40)});
    r.push_back(pat(0, 0));
    r.push_back(function(17, 0));
    for (int i = 0; i < 340; ++i) append(r, {plain(i * 3, 3000), pat(i * 3, 3100)});
    return r;
}

std::vector<Record> extremes() {
    std::vector<Record> r;
    for (int i = 0; i < 20; ++i)
        r.push_back(raw(static_cast<unsigned char>(0x19 | (i % 4) << 5), 255, 255, 255, 255));
    append(r, {corner(-49023, 49023), plain(49023, -49023), column(0, 0), column(49023, 49023), plain(-1, -1)});
    return r;
}

std::vector<Record> sample() {
    std::vector<Record> r = functions();
    append(r, columns());
    append(r, fill(4, 130));
    append(r, patterns());
    return r;
}

struct Seed {
    const char* name;
    Config config;
    std::string cnd;
};

std::vector<Seed> seeds() {
    const std::string zeros(25, '\0');
    return {
        {"empty", settings(), ""},
        {"short-header", settings(), "A\x01\x02"},
        {"header-only-zero-records", settings(), encode({}, true, zeros)},
        {"headerless", settings(), encode({plain(10, 10), plain(20, 40), corner(30, 10)}, false)},
        {"leading-zeros-trailing-bytes", settings(), zeros + encode({plain(5, 5), plain(50, 90)}, false, "\x07\x01")},
        {"functions", settings(), encode(functions())},
        {"functions-no-run-check", settings(0, 1), encode(functions())},
        {"functions-run-limit-1", settings(1, 255), encode(functions())},
        {"columns", settings(), encode(columns())},
        {"fills", settings(), encode(fills())},
        {"fills-mean-angle", settings(40, 0, 1), encode(fills())},
        {"fill-passes", settings(), encode(fillPasses())},
        {"patterns", settings(), encode(patterns())},
        {"sequences", settings(), encode(sequences())},
        {"extremes", settings(-5, 2), encode(extremes())},
        {"segment-point-limit", settings(), encode(longColumn(4000))},
        {"design-point-limit", settings(), encode(pointLimit())},
        {"design-segment-limit", settings(), encode(segmentLimit())},
        {"fault-addpoint1", fault(Fault::addpoint1, 2, 5), encode(columns())},
        {"fault-ssegment", fault(Fault::ssegment, 3, -3), encode(sample())},
        {"fault-reviewz", fault(Fault::reviewZ, 4, -2), encode(sample())},
        {"fault-savzix", fault(Fault::savzix, 1, 3), encode(sample())},
        {"fault-blockalloc", fault(Fault::blockAlloc, 2, -1), encode(patterns())},
        {"fault-reallocate", fault(Fault::reallocate, 1, 9), encode(functions())},
        {"fault-getblock", fault(Fault::getBlock, 40, 7), encode(patterns())},
        {"fault-saveblock", fault(Fault::saveBlock, 40, 7), encode(patterns())},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-corpus DIRECTORY\n");
        return 2;
    }
    try {
        for (const Seed& s : seeds()) {
            const std::string path = std::string(argv[1]) + "/" + s.name;
            const std::string bytes = fuzzinput::encode(s.config) + s.cnd;
            std::FILE* f = std::fopen(path.c_str(), "wb");
            bool ok = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
            if (f != nullptr) ok = std::fclose(f) == 0 && ok;
            if (!ok) {
                std::perror(path.c_str());
                return 1;
            }
        }
    } catch (...) {
        std::fprintf(stderr, "make-corpus: a record out of range\n");
        return 1;
    }
    return 0;
}
