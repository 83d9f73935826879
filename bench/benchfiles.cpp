// Builds the benchmark's CND files record by record. Every design stays below
// the converter's limits (3999 points a segment, 99999 in all, 3999 segments
// for placed copies), so each one converts whole; the point counts follow from
// how the converter builds segments from these records.
#include "benchfiles.h"

#include <cmath>

namespace bench {

using cndtest::column;
using cndtest::corner;
using cndtest::function;
using cndtest::plain;
using cndtest::Record;
using cndtest::stitch;

namespace {

struct Pt {
    int x, y;
};

Pt offset(Pt p, int dx, int dy) { return Pt{p.x + dx, p.y + dy}; }

// Travel stitches from one design element to the next: the points a third
// and two thirds of the way.
void travel(std::vector<Record>& recs, Pt from, Pt to) {
    for (int k = 1; k <= 2; ++k)
        recs.push_back(plain(from.x + (to.x - from.x) * k / 3, from.y + (to.y - from.y) * k / 3));
}

// ---- plain runs ----

// n plain stitches in a serpentine of rows 40 units apart, 300 stitches a row.
// A default segment is split at its 3996th point, so the design keeps all n.
std::vector<Record> plainRun(int n) {
    constexpr int kPerRow = 300, kStep = 40;
    std::vector<Record> recs;
    recs.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int row = i / kPerRow;
        int col = i % kPerRow;
        if (row % 2 == 1) col = kPerRow - 1 - col;
        recs.push_back(plain(col * kStep - 6000, row * kStep - 6700));
    }
    return recs;
}

// ---- satin columns ----

constexpr int kRungs = 20;        // rungs of the first stretch; each later one has one more, the arc's
constexpr int kRungStep = 24;     // along the column
constexpr int kHalfWidth = 120;   // across it
constexpr int kStretches = 5;

struct Dir {
    int dx, dy;
};

// The rungs 0..last of a straight stretch from centre c in direction d: the
// left end, then the right end. The very first end may be a plain point, the
// one the column starts from.
void stretch(std::vector<Record>& recs, Pt c, Dir d, int last, bool plainStart) {
    const Dir n{-d.dy, d.dx};  // left of the direction
    for (int k = 0; k <= last; ++k) {
        const Pt m = offset(c, d.dx * k * kRungStep, d.dy * k * kRungStep);
        const Pt l = offset(m, n.dx * kHalfWidth, n.dy * kHalfWidth);
        const Pt r = offset(m, -n.dx * kHalfWidth, -n.dy * kHalfWidth);
        recs.push_back(plainStart && k == 0 ? plain(l.x, l.y) : column(l.x, l.y));
        recs.push_back(column(r.x, r.y));
    }
}

// One column, a meander of five stretches (up, right, down, right, up) joined
// by corner points, in the column variant given, then a plain point that ends
// it. Returns that last point.
//   records: function 26 + 2 travel + 1 start + (2r - 1) + 4 * (1 corner + 2(r + 1)) + 1 end = 216
//   points: the travel segments (column end, end point; 2 travel, start) 5, the
//   first stretch 2r, each corner segment (copied pair, doubled corner, arc rung)
//   6, each later stretch (copied arc rung and 2r) 2r + 2: 5 + 2r + 4 * (2r + 8) = 237
Pt appendColumn(std::vector<Record>& recs, Pt origin, Pt from, int variant) {
    static const Dir kPath[kStretches] = {{0, 1}, {1, 0}, {0, -1}, {1, 0}, {0, 1}};
    recs.push_back(cndtest::functionBytes(26, 19, static_cast<unsigned char>(variant)));
    travel(recs, from, offset(origin, -kHalfWidth, 0));
    stretch(recs, origin, kPath[0], kRungs - 1, true);
    Pt m = offset(origin, 0, (kRungs - 1) * kRungStep);
    for (int k = 1; k < kStretches; ++k) {
        const Dir d = kPath[k - 1], e = kPath[k];
        // The corner point lies past the stretch's end, away from where the column turns.
        recs.push_back(corner(m.x + 204 * d.dx - 60 * e.dx, m.y + 204 * d.dy - 60 * e.dy));
        const Pt c = offset(m, 144 * (d.dx + e.dx), 144 * (d.dy + e.dy));
        stretch(recs, c, e, kRungs, false);
        m = offset(c, e.dx * kRungs * kRungStep, e.dy * kRungs * kRungStep);
    }
    const Dir d = kPath[kStretches - 1];
    const Pt end = offset(m, 48 * d.dx, 48 * d.dy);
    recs.push_back(plain(end.x, end.y));
    return end;
}

// count columns, 20 a row, alternately of column variant 0 and 1.
BenchFile columns(const std::string& name, int count) {
    BenchFile f{name, "columns", {}, 0};
    Pt last{-20300, -14300};
    for (int c = 0; c < count; ++c)
        last = appendColumn(f.records, Pt{-20000 + (c % 20) * 2000, -14000 + (c / 20) * 1400}, last, c % 2);
    f.expectedPoints = static_cast<long long>(count) * (5 + 2 * kRungs + (kStretches - 1) * (2 * kRungs + 8));
    return f;
}

// ---- four-corner fills ----

constexpr int kFillWidth = 600, kFillHeight = 1200;
constexpr int kSidePoints = 48;  // boundary points of each pass, 24 units apart

// One fill: function 7 with a four-row offset preset, the corners (rows along
// x), pass 1 up the right side, pass 2 down the left, the closing corner point,
// then travel towards the next fill.
//   points: the fill (2 passes, a start corner before each and an end corner
//   after each) 2 * 48 + 4, the next segment (the end of pass 1) 1 + 2 travel: 103
void appendFill(std::vector<Record>& recs, Pt o, Pt next) {
    recs.push_back(function(7, 4, 130));
    recs.push_back(plain(o.x, o.y));
    recs.push_back(plain(o.x + kFillWidth, o.y));
    recs.push_back(plain(o.x + kFillWidth, o.y + kFillHeight));
    recs.push_back(plain(o.x, o.y + kFillHeight));
    recs.push_back(column(0, 0));
    for (int i = 1; i <= kSidePoints; ++i) recs.push_back(plain(o.x + kFillWidth + (i % 2 ? 18 : -12), o.y + 24 * i));
    recs.push_back(column(0, 0));
    recs.push_back(column(0, 0));
    for (int i = 1; i <= kSidePoints; ++i) recs.push_back(plain(o.x + (i % 2 ? -15 : 10), o.y + kFillHeight - 24 * i));
    recs.push_back(corner(0, 0));
    travel(recs, offset(o, kFillWidth, kFillHeight), next);
}

Pt fillOrigin(int f) { return Pt{-12400 + (f % 31) * 800, -21000 + (f / 31) * 1400}; }

BenchFile fills(const std::string& name, int count) {
    BenchFile f{name, "fills", {}, 0};
    for (int k = 0; k < count; ++k) appendFill(f.records, fillOrigin(k), fillOrigin(k + 1));
    f.expectedPoints = static_cast<long long>(count) * (2 * kSidePoints + 4 + 3);
    return f;
}

// ---- a placed pattern range ----

// The range's 38 segments of 25 points: 38 times 101 copies and originals stay
// below the 3999 segments that placements may fill.
constexpr int kRangeSegments = 38, kSegmentPoints = 25, kLeadPoints = 5;

// Five lead stitches ending at (0, 0), the reference point; function 16 and
// the marker point open pattern 1; 38 segments laid out as the rays of a
// flower, apart by breaks and every tenth by a colour change; the closing
// point; function 17 selects pattern 1; then each placement: an anchor and a
// direction point, turned a little more each time.
//   points: the lead segment 5, each placement 38 * 25 (the range itself leaves the design)
BenchFile pattern(const std::string& name, int placements) {
    BenchFile f{name, "pattern", {}, 0};
    auto& recs = f.records;
    for (int i = 0; i < kLeadPoints; ++i) recs.push_back(plain(-40 * (kLeadPoints - 1 - i), 0));
    recs.push_back(function(16, 0));
    recs.push_back(stitch(4, 0, 300));
    const double kTurn = 6.283185307179586;
    for (int s = 0; s < kRangeSegments; ++s) {
        if (s > 0) recs.push_back(function(s % 10 == 0 ? 13 : 18));
        const double a = kTurn * s / kRangeSegments;
        for (int j = 0; j < kSegmentPoints; ++j) {
            const double radius = 80 + 24 * j, side = j % 2 ? 30 : -30;
            recs.push_back(plain(static_cast<int>(std::lround(std::cos(a) * radius - std::sin(a) * side)),
                                 static_cast<int>(std::lround(std::sin(a) * radius + std::cos(a) * side))));
        }
    }
    recs.push_back(stitch(4, 0, 0));
    recs.push_back(function(17, 0));
    for (int p = 0; p < placements; ++p) {
        const Pt q{-9000 + (p % 10) * 2000, -9000 + (p / 10) * 2000};
        const double a = 0.3 * p;
        recs.push_back(plain(q.x, q.y));
        recs.push_back(stitch(4, q.x + static_cast<int>(std::lround(300 * std::sin(a))),
                              q.y + static_cast<int>(std::lround(300 * std::cos(a)))));
    }
    f.expectedPoints = kLeadPoints + static_cast<long long>(placements) * kRangeSegments * kSegmentPoints;
    return f;
}

}  // namespace

std::vector<BenchFile> benchFiles() {
    std::vector<BenchFile> files;
    files.push_back(BenchFile{"plain-10k", "plain", plainRun(10000), 10000});
    files.push_back(BenchFile{"plain-100k", "plain", plainRun(99990), 99990});
    files.push_back(columns("columns-10k", 40));
    files.push_back(columns("columns-100k", 400));
    files.push_back(fills("fills-10k", 92));
    files.push_back(fills("fills-100k", 922));
    files.push_back(pattern("pattern-10k", 10));
    files.push_back(pattern("pattern-100k", 100));
    return files;
}

}  // namespace bench
