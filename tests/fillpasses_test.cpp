// The boundary of a four-corner fill fed record by record: edge points that
// open and end the two passes, plain points kept to the rows or clipped onto
// them, the corner point that closes and reverses the fill, the geometric
// tests on their own, and sequences that must not reach before the fill.
#include <cmath>

#include "cnd/filledges.h"
#include "support/fixture.h"

namespace {

using namespace cndtest;

using Points = std::vector<Point>;

const Record edge = column(7, 7);  // an edge point's own position is never used

// Segment 0 holds (-500, 2000) and (-400, 2000); segment 1 is a fill at
// point 2 whose corners after the capture are c0 (0, 0), c1 (1000, 0),
// c2 (0, 1000), c3 (1000, 1000), fill angle 0. Pass 1 climbs the right side
// from c1 to c3, pass 2 comes down the left side from c2 to c0.
class FillPasses : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        openFill({plain(0, 0), plain(1000, 0), plain(1000, 1000), plain(0, 1000)});
    }
    void openFill(const std::vector<Record>& corners) {
        ASSERT_EQ(feed({plain(-500, 2000), plain(-400, 2000), function(7, 21)}), 0);
        ASSERT_EQ(feed(corners), 0);
        ASSERT_EQ(getVMSegmentCount(), 1);
        ASSERT_EQ(state.pointCount, 2);
    }
    void expectSegmentZeroUntouched() const {
        EXPECT_EQ(segmentAt(0).count, 2);
        EXPECT_EQ(pointsOf(0), (Points{{-500, 2000}, {-400, 2000}}));
    }
    // The fill's points, and that nothing stored lies beyond them.
    Points fillPoints() const {
        EXPECT_EQ(state.pointCount, segmentAt(1).first + segmentAt(1).count);
        return pointsOf(1);
    }
    static int densityOf(int s) { return vm_sgmt1[s].density; }
};

TEST_F(FillPasses, EdgePointsAloneGiveTheCornersAndTheCloseReversesThem) {
    ASSERT_EQ(feed({edge, edge}), 0);
    EXPECT_EQ(fillPoints(), (Points{{1000, 0}, {1000, 1000}}));
    EXPECT_EQ(state.edgeMark, 1);
    EXPECT_EQ(state.edgeState, 0);
    ASSERT_EQ(feed({edge, corner(5, 5)}), 0);
    ASSERT_EQ(getVMSegmentCount(), 2);  // four points: the fill is kept
    EXPECT_EQ(segmentAt(1).type, 16);
    EXPECT_EQ(pointsOf(1), (Points{{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}));
    // The next segment begins where pass 1 ended.
    EXPECT_EQ(open().type, 6);
    EXPECT_EQ(pointsOf(2), (Points{{1000, 1000}}));
    EXPECT_EQ(state.pointCount, 7);
    EXPECT_EQ(state.edgeMark, 0);
    EXPECT_EQ(state.cornersTaken, 0);
    EXPECT_EQ(state.edgeCount, 0);
    EXPECT_EQ(state.edgeState, 0);
    expectSegmentZeroUntouched();
}

TEST_F(FillPasses, AWholeFillStartsEachPassAtItsCornerAndEndsOnTheOtherRow) {
    for (int i = state.pointCount; i < 40; ++i) vm_linetype[i] = 5;  // stale bytes where the fill's points go
    ASSERT_EQ(feed({edge, plain(1100, 200), plain(1100, 800), edge}), 0);
    EXPECT_EQ(fillPoints(), (Points{{1000, 0}, {1100, 200}, {1100, 800}, {1000, 1000}}));
    EXPECT_EQ(state.edgeMark, 3);
    ASSERT_EQ(feed({edge, plain(-100, 700), plain(-100, 300)}), 0);
    EXPECT_EQ(state.edgeState, 3);
    ASSERT_EQ(feed({corner(5, 5)}), 0);
    ASSERT_EQ(getVMSegmentCount(), 2);
    EXPECT_EQ(pointsOf(1), (Points{{0, 0}, {-100, 300}, {-100, 700}, {0, 1000}, {1000, 1000}, {1100, 800},
                                   {1100, 200}, {1000, 0}}));
    EXPECT_EQ(pointsOf(2), (Points{{1000, 1000}}));
    for (int i = 0; i < state.pointCount; ++i) EXPECT_EQ(vm_linetype[i], 0) << i;
    // Plain points go on in the segment after the fill.
    ASSERT_EQ(feed({plain(500, 1500)}), 0);
    EXPECT_EQ(pointsOf(2), (Points{{1000, 1000}, {500, 1500}}));
}

// A plain point that falls back across the rows against its pass: kept on
// the last point's row when it falls back by less than 240, else dropped.
TEST_F(FillPasses, PointsFallingBackAreKeptToTheRowOrDropped) {
    struct Case {
        const char* name;
        int pass, y;
        bool kept;
        Point stored;
    } cases[] = {
        {"pass 1, 50 back", 1, 450, true, {1150, 500}},   {"pass 1, 239 back", 1, 261, true, {1150, 500}},
        {"pass 1, 240 back", 1, 260, false, {}},          {"pass 1, onwards", 1, 600, true, {1150, 600}},
        {"pass 1, level", 1, 500, true, {1150, 500}},     {"pass 2, 50 back", 2, 550, true, {-50, 500}},
        {"pass 2, 240 back", 2, 740, false, {}},          {"pass 2, onwards", 2, 400, true, {-50, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int x = c.pass == 1 ? 1100 : -100;  // inside the right or the left side
        if (c.pass == 2) {
            ASSERT_EQ(feed({edge, edge}), 0);
        }
        ASSERT_EQ(feed({edge, plain(x, 500)}), 0);
        const int before = open().count;
        ASSERT_EQ(feed({plain(x + 50, c.y)}), 0);
        const Points pts = fillPoints();
        EXPECT_EQ(open().count, before + (c.kept ? 1 : 0));
        if (c.kept) {
            EXPECT_EQ(pts.back(), c.stored);
        }
        EXPECT_EQ(state.edgeState, 3);
    }
}

// On a tilted fill the point is moved across the rows only.
TEST_F(FillPasses, APointIsMovedOntoATiltedRow) {
    ReaderTest::SetUp();
    // Rows at 30 degrees, 1000 apart; corner 2 is taken on the far row.
    openFill({plain(0, 0), plain(866, 500), plain(366, 1366), plain(-500, 866)});
    ASSERT_EQ(vm_sgmt2[1].fillAngle, 30);
    const double t = 30 * -0.017453292522222223;
    auto across = [t](Point p) { return p.x * std::sin(t) + p.y * std::cos(t); };
    auto along = [t](Point p) { return p.x * std::cos(t) - p.y * std::sin(t); };
    ASSERT_EQ(feed({edge, plain(600, 800), plain(660, 720)}), 0);
    const Points pts = fillPoints();
    ASSERT_EQ(pts.size(), 3u);
    const Point last = pts[1], moved = pts[2];
    ASSERT_GT(across(last) - across(Point{660, 720}), 0);  // it fell back
    EXPECT_NEAR(across(moved), across(last), 1e-3);
    EXPECT_NEAR(along(moved), along(Point{660, 720}), 1e-3);
}

TEST_F(FillPasses, PointsBeforeTheStartLineAreReplacedThenClippedOntoIt) {
    struct Case {
        const char* name;
        int pass;
        std::vector<Record> outside;  // beyond the start line, in order
        Record inside;
        Points fill;                  // the pass's points afterwards
    } cases[] = {
        {"pass 1", 1, {plain(1100, -50), plain(1100, -80)}, plain(1200, 100), {{1144.44446f, 0}, {1200, 100}}},
        {"pass 2", 2, {plain(-100, 1050)}, plain(-200, 900), {{-133.333328f, 1000}, {-200, 900}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.pass == 2) {
            ASSERT_EQ(feed({edge, edge}), 0);
        }
        const int passFirst = open().count;
        ASSERT_EQ(feed({edge}), 0);
        for (const Record& r : c.outside) {
            ASSERT_EQ(feed({r}), 0);
            EXPECT_EQ(open().count, passFirst + 1);  // only the last point outside stays
            EXPECT_EQ(state.edgeState, 2);
        }
        ASSERT_EQ(feed({c.inside}), 0);
        const Points pts = fillPoints();
        EXPECT_EQ(Points(pts.begin() + passFirst, pts.end()), c.fill);
        EXPECT_EQ(state.edgeState, 3);
    }
}

TEST_F(FillPasses, APassEndsOnItsEndLine) {
    struct Case {
        const char* name;
        std::vector<Record> pass;
        Points fill;
    } cases[] = {
        {"inside: the end corner is added", {plain(1100, 500)}, {{1000, 0}, {1100, 500}, {1000, 1000}}},
        // Past the end line the rest of the pass is dropped, and the last
        // point is moved onto the end line.
        {"past the end line",
         {plain(1100, 900), plain(1100, 1100), plain(1050, 950), plain(1200, 1200)},
         {{1000, 0}, {1100, 900}, {1100, 1000}}},
        // Still before the start line: the end corner is added and the point
        // before it moved onto the start line.
        {"never inside", {plain(1100, -50)}, {{static_cast<float>(1100 - 100 * 50 / 1050.0), 0}, {1000, 1000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_EQ(feed({edge}), 0);
        ASSERT_EQ(feed(c.pass), 0);
        ASSERT_EQ(feed({edge}), 0);
        EXPECT_EQ(fillPoints(), c.fill);
        EXPECT_EQ(state.edgeMark, static_cast<int>(c.fill.size()) - 1);
        EXPECT_EQ(state.edgeState, 0);
    }
}

// The corner point ends pass 2 on the row of c0 and, like the second edge
// point for pass 1, clips onto the rows; the fill is then stored reversed.
TEST_F(FillPasses, TheClosingEndsPass2OnItsEndLine) {
    struct Case {
        const char* name;
        std::vector<Record> pass2;
        Points fill;  // after the close
    } cases[] = {
        // The last point is moved onto the row of c0.
        {"past the end line",
         {plain(-100, 500), plain(-100, -100)},
         {{-100, 0}, {-100, 500}, {0, 1000}, {1000, 1000}, {1100, 500}, {1000, 0}}},
        // Still before the row of c2: c0 is added and the point before it
        // moved onto the row of c2.
        {"never inside",
         {plain(-100, 1100)},
         {{0, 0}, {static_cast<float>(-100 + 100 * 100 / 1100.0), 1000}, {1000, 1000}, {1100, 500}, {1000, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_EQ(feed({edge, plain(1100, 500), edge, edge}), 0);
        ASSERT_EQ(feed(c.pass2), 0);
        ASSERT_EQ(feed({corner(5, 5)}), 0);
        ASSERT_EQ(getVMSegmentCount(), 2);
        EXPECT_EQ(pointsOf(1), c.fill);
        EXPECT_EQ(pointsOf(2), (Points{{1000, 1000}}));
    }
}

TEST_F(FillPasses, PointsOutsideAPassAreDroppedAndChangeNothing) {
    auto expectDropped = [this](const Record& r) {
        const int points = state.pointCount, count = open().count, edgeState = state.edgeState;
        ASSERT_EQ(feed({r}), 0);
        EXPECT_EQ(state.pointCount, points);
        EXPECT_EQ(open().count, count);
        EXPECT_EQ(state.edgeState, edgeState);
        EXPECT_EQ(getVMSegmentCount(), 1);
    };
    {
        SCOPED_TRACE("before the first edge point");
        expectDropped(plain(1100, 500));
    }
    {
        SCOPED_TRACE("between the passes");
        ASSERT_EQ(feed({edge, edge}), 0);
        expectDropped(plain(500, 500));
    }
    {
        SCOPED_TRACE("a fourth and fifth edge point");
        ASSERT_EQ(feed({edge, plain(-100, 500)}), 0);
        gundline = 9;
        expectDropped(edge);
        expectDropped(edge);
        EXPECT_EQ(state.edgeCount, 3);
        EXPECT_EQ(vm_sgmt1[1].underlayLine, 9);  // every edge point writes the settings
    }
    {
        SCOPED_TRACE("a corner point before the second edge point");
        SetUp();
        ASSERT_EQ(feed({edge, plain(1100, 500), corner(5, 5)}), 0);
        EXPECT_EQ(state.edgeState, 0);
        EXPECT_EQ(fillPoints(), (Points{{1000, 0}, {1100, 500}}));
        expectDropped(plain(1100, 600));
        ASSERT_EQ(feed({edge}), 0);  // pass 1 still ends at its end corner
        EXPECT_EQ(fillPoints(), (Points{{1000, 0}, {1100, 500}, {1000, 1000}}));
    }
}

TEST_F(FillPasses, EveryEdgePointWritesTheFillSettings) {
    ReaderTest::SetUp();
    ASSERT_EQ(feed({plain(0, 0), function(7, 3, 130)}), 0);  // fill density 100
    ASSERT_EQ(feed({plain(0, 0), plain(1000, 0), plain(1000, 1000), plain(0, 1000)}), 0);
    newdens = 55;  // the column density does not reach a fill
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        gundtype = static_cast<std::uint8_t>(k);
        gundline = static_cast<std::uint8_t>(10 + k);
        state.fillParameter = 100 + k;
        ASSERT_EQ(feed({edge}), 0);
        EXPECT_EQ(densityOf(1), 100 + k);
        EXPECT_EQ(vm_sgmt1[1].underlayType, k);
        EXPECT_EQ(vm_sgmt1[1].underlayLine, 10 + k);
    }
}

TEST_F(FillPasses, BeyondTheRowOfACorner) {
    struct Case {
        int edgeCount, reverse;
        float y;
        int beyond;
    } cases[] = {
        {1, 0, -0.005f, 0}, {1, 0, -0.02f, 1}, {1, 0, 500, 0},    {2, 0, -0.02f, 1},  {1, 1, 1000.005f, 0},
        {1, 1, 1000.02f, 1}, {1, 1, 999, 0},   {3, 0, 1000.02f, 1}, {3, 0, 999, 0},   {3, 1, -0.02f, 1},
        {3, 1, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "edgeCount " << c.edgeCount << ", reverse " << c.reverse << ", y " << c.y);
        state.edgeCount = c.edgeCount;
        vm_xcoord[50] = 300;
        vm_ycoord[50] = c.y;
        EXPECT_EQ(isBeyondCorner(&state, 50, c.reverse), c.beyond);
    }
}

TEST_F(FillPasses, ClippingAStitchOntoAnEdge) {
    struct Case {
        const char* name;
        int edge;
        Point p, q;
        Point out;
    } cases[] = {
        {"crossing inside the stitch", 0, {100, -10}, {100, 10}, {100, 0}},
        {"crossing beyond its end", 0, {0, 20}, {10, 10}, {20, 0}},
        {"edge 2", 2, {100, 990}, {100, 1010}, {100, 1000}},
        {"parallel: the first point", 0, {0, 10}, {50, 10}, {0, 10}},
        {"more than 5 lengths away: the first point", 0, {0, 10}, {100, 11}, {0, 10}},
        // 4.5 lengths beyond its end but 5.5 beyond its start: the nearer end counts.
        {"crossing between 4 and 5 lengths beyond its end", 0, {100, 11}, {100, 9}, {100, 0}},
        {"exactly 5 lengths away: the first point", 0, {0, 5}, {0, 6}, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.pointCount = 20;
        vm_xcoord[18] = c.p.x;
        vm_ycoord[18] = c.p.y;
        vm_xcoord[19] = c.q.x;
        vm_ycoord[19] = c.q.y;
        PCoord<double> out(-1, -1);
        clipToEdge(&state, 2, c.edge, &out);
        EXPECT_NEAR(out.x, c.out.x, 1e-9);
        EXPECT_NEAR(out.y, c.out.y, 1e-9);
    }
    PCoord<double> out(-1, -1);
    clipToEdge(&state, 2, 1, &out);  // no such edge
    clipToEdge(nullptr, 2, 0, &out);
    EXPECT_EQ(out.x, -1);
    clipToEdge(&state, 2, 0, nullptr);
}

// Sequences in which the fill holds fewer points than a step uses: the
// segment before the fill keeps its points, and the fill ends on its own.
TEST_F(FillPasses, ShortFillsNeverReachTheSegmentBefore) {
    struct Case {
        const char* name;
        std::vector<Record> corners;  // none: the square fill
        std::vector<Record> records;
        Points fillAfterPass1;
        Point nextFirst;  // the first point of the segment after the close
    } cases[] = {
        // Closed with three points: too few to keep, and the next segment
        // still starts at the point that ended pass 1.
        {"closed with three points", {}, {edge, edge}, {{1000, 0}, {1000, 1000}}, {1000, 1000}},
        // The corner point empties the pass; the last point stored, in
        // segment 0, lies beyond the row of c3.
        {"second edge point with no point in the fill", {}, {edge, corner(5, 5), edge}, {{1000, 1000}}, {1000, 1000}},
        // All four corners on one row: every point is beyond both lines.
        {"one point beyond both lines",
         {plain(0, 0), plain(1000, 0), plain(1000, 0), plain(0, 0)},
         {edge, plain(500, 100), edge},
         {{500, 100}},
         {500, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderTest::SetUp();
        openFill(c.corners.empty() ? std::vector<Record>{plain(0, 0), plain(1000, 0), plain(1000, 1000), plain(0, 1000)}
                                   : c.corners);
        ASSERT_EQ(feed(c.records), 0);
        EXPECT_EQ(fillPoints(), c.fillAfterPass1);
        expectSegmentZeroUntouched();
        ASSERT_EQ(feed({corner(5, 5)}), 0);  // closed after pass 1
        expectSegmentZeroUntouched();
        EXPECT_EQ(getVMSegmentCount(), 1);  // the fill's slot is reused
        EXPECT_EQ(open().type, 6);
        EXPECT_EQ(open().first, state.pointCount - 1);
        EXPECT_EQ(pointsOf(1), (Points{c.nextFirst}));
    }
}

TEST_F(FillPasses, ASideCheckNeedsAPointInTheFill) {
    state.edgeCount = 1;
    vm_xcoord[2] = 1100;
    vm_ycoord[2] = 300;
    EXPECT_EQ(checkFillSide(&state), 0);
    EXPECT_EQ(pointAt(2), (Point{1100, 300}));
    EXPECT_EQ(pointsOf(0), (Points{{-500, 2000}, {-400, 2000}}));
    EXPECT_EQ(checkFillSide(nullptr), 0);
}

class FillConversion : public ConvertTest {};

TEST_F(FillConversion, AFillReachesTheSavedDesign) {
    ASSERT_EQ(convert({plain(0, 0), plain(600, 0), function(7, 21), plain(600, 600), plain(1200, 600),
                       plain(1200, 1200), plain(600, 1200), edge, plain(1260, 900), edge, edge, plain(540, 900),
                       corner(0, 0), plain(1800, 1800)},
                      true),
              0);
    ASSERT_EQ(getVMSegmentCount(), 3);
    const SegmentView fill = segmentAt(1);
    EXPECT_EQ(fill.type, 16);
    EXPECT_EQ(fill.count, 6);
    EXPECT_EQ(vm_sgmt2[1].fillAngle, 0);
    EXPECT_EQ(segmentAt(2).count, 2);  // from the end of pass 1 to the last plain point
    const std::string json = readFile(output);
    EXPECT_NE(json.find("\"type\":16,\"count\":6"), std::string::npos);
}

}  // namespace
