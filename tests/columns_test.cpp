// Column segments fed record by record: starting a column, column and corner
// points in it, the splits through addpoint1 with their tatstore calls, the
// corner steps, the arc fits they trigger and the plain point that ends them.
#include <cmath>

#include "support/fixture.h"

namespace {

using namespace cndtest;

using Points = std::vector<Point>;

class Columns : public ReaderTest {
protected:
    // plain(0, 0), then column points (k*10, 0), (k*10, 20) alternating: a
    // column of 1 + columnPoints points in segment 1.
    void straightColumn(int columnPoints) {
        std::vector<Record> recs{plain(0, 0)};
        for (int k = 1; k <= columnPoints; ++k) recs.push_back(column((k + 1) / 2 * 10, k % 2 ? 20 : 0));
        ASSERT_EQ(feed(recs), 0);
        ASSERT_EQ(getVMSegmentCount(), 1);
    }
    static std::vector<long long> tatstoreSegments() {
        std::vector<long long> segs;
        for (const standin::Call& c : standin::callsNamed("tatstore")) segs.push_back(c.ints.at(0));
        return segs;
    }
    int pullOfOpen() const { return vm_sgmt1[getVMSegmentCount()].pull; }
    // A packed field is copied out before a check binds a reference to it.
    static int densityOf(int s) { return vm_sgmt1[s].density; }

    // From a fresh host: a straight column in segment 1 then made of the given
    // type, its run stitch length back at newfd (38), fed one more record with
    // columnVariant set to variant.
    void feedToColumnOfType(int type, int variant, int columnPoints, int columnState, const Record& next) {
        SetUp();
        state.columnVariant = type >= 14;
        straightColumn(columnPoints);
        vm_sgmt1[1].type = static_cast<std::uint8_t>(type);
        vm_sgmt1[1].runStitchLength = 38;
        state.columnVariant = variant;
        state.columnState = columnState;
        standin::clearCalls();
        ASSERT_EQ(feed({next}), 0);
    }
    // Segment 1 split off through three addpoint1 calls, or not; the segments tatstore saw.
    void expectSplit(bool split, const std::vector<long long>& tatstores) {
        EXPECT_EQ(tatstoreSegments(), tatstores);
        EXPECT_EQ(standin::callsNamed("addpoint1").size(), split ? 3u : 0u);
        EXPECT_EQ(getVMSegmentCount(), split ? 2 : 1);
    }
};

TEST_F(Columns, AColumnPointStartsAColumnAtThePointBeforeIt) {
    struct Case {
        const char* name;
        std::vector<Record> before;
        int variant, runFlag;
        int segment, type, count, first, pull;
    } cases[] = {
        {"after a default segment", {plain(0, 0), plain(10, 0)}, 0, 0, 1, 11, 2, 1, 105},
        {"variant 1: no pull", {plain(0, 0), plain(10, 0)}, 1, 0, 1, 14, 2, 1, 0},
        {"after a run segment", {plain(0, 0), plain(10, 0)}, 0, 1, 1, 11, 2, 1, 105},
        {"as point 0", {}, 0, 0, 0, 11, 1, 0, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        state.runFlag = c.runFlag;
        ASSERT_EQ(feed(c.before), 0);
        state.columnVariant = c.variant;
        state.columnState = 3;  // a pending step carries over into the new column
        ASSERT_EQ(feed({column(20, 50)}), 0);
        ASSERT_EQ(getVMSegmentCount(), c.segment);
        const SegmentView s = open();
        EXPECT_EQ(s.type, c.type);
        EXPECT_EQ(s.count, c.count);
        EXPECT_EQ(s.first, c.first);
        EXPECT_EQ(pullOfOpen(), c.pull);
        EXPECT_EQ(s.runStitchLength, 38);  // only a column point in a column clears it
        EXPECT_EQ(state.columnState, 3);
        if (c.segment == 1) {
            EXPECT_EQ(segmentAt(0).count, 2);  // the segment before keeps its points
        }
    }
}

TEST_F(Columns, PullFollowsTheHostSetting) {
    for (const auto& [setting, pull] : std::vector<std::pair<int, int>>{{100, 105}, {30, 30}, {300, 44}}) {
        SCOPED_TRACE(setting);
        SetUp();
        gpull = setting;
        straightColumn(2);
        EXPECT_EQ(pullOfOpen(), pull);
        vm_sgmt1[1].pull = 0;
        ASSERT_EQ(feed({corner(20, 10)}), 0);  // the corner sets type 12 and the pull again
        EXPECT_EQ(open().type, 12);
        EXPECT_EQ(pullOfOpen(), pull);
        // The bend is fitted, then split off by the next column point: the
        // straight stretch after it gets the pull from the split alone.
        ASSERT_EQ(feed({column(30, 0), column(30, 20), column(40, 0)}), 0);
        ASSERT_EQ(getVMSegmentCount(), 2);
        EXPECT_EQ(open().type, 11);
        EXPECT_EQ(pullOfOpen(), pull);
    }
}

TEST_F(Columns, EveryColumnPointCountsItselfAndWritesTheCurrentSettings) {
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        SetUp();
        state.columnVariant = variant;
        newdens = 0x12345;
        gundtype = 3;
        gundline = 4;
        straightColumn(1);
        EXPECT_EQ(densityOf(1), 0x2345);
        EXPECT_EQ(vm_sgmt1[1].underlayType, 3);
        state.cornerMarkCount = 2;
        newdens = 7;  // a change mid-column reaches the segment with the next column point
        gundline = 9;
        ASSERT_EQ(feed({column(10, 20)}), 0);
        const SegmentView s = open();
        EXPECT_EQ(s.count, 3);
        EXPECT_EQ(s.runStitchLength, variant == 0 ? 0 : 38);  // cleared in types 11 and 12 only
        EXPECT_EQ(densityOf(1), 7);
        EXPECT_EQ(vm_sgmt1[1].underlayLine, 9);
        EXPECT_EQ(state.cornerMarkCount, 0);
        EXPECT_TRUE(standin::callsNamed("addpoint1").empty());
    }
}

TEST_F(Columns, AColumnPointInAFillWritesTheFillDensity) {
    ASSERT_EQ(feed({plain(0, 0)}), 0);
    vm_sgmt1[0].type = 16;
    state.cornersTaken = 4;
    state.fillParameter = 0x10005;
    newdens = 99;
    gundtype = 1;
    ASSERT_EQ(feed({column(10, 10)}), 0);
    EXPECT_EQ(getVMSegmentCount(), 0);
    EXPECT_EQ(open().type, 16);
    EXPECT_EQ(densityOf(0), 5);
    EXPECT_EQ(vm_sgmt1[0].underlayType, 1);
}

// A column point by the type it meets: whether the stretch is split off,
// which segments tatstore is called for, and whether the run stitch length is
// cleared (types 11 and 12 only). The column has 8 points in segment 1. A
// variant changed mid-column names the type of the split-off stretch.
TEST_F(Columns, ColumnPointSplitsAndTatstoreByType) {
    struct Case {
        int type, variant, columnState;
        std::vector<long long> tatstores;
        bool split;
        int typeAfter, runStitchLength;
    } cases[] = {
        {11, 0, 0, {}, false, 11, 0},     {12, 0, 0, {2}, true, 11, 0},     {12, 0, 1, {}, false, 12, 0},
        {14, 1, 0, {1}, false, 14, 38},   {15, 1, 0, {1, 2}, true, 14, 38}, {15, 1, 3, {1, 1}, false, 15, 38},
        {15, 0, 0, {1, 2}, true, 11, 0},  {12, 1, 0, {2}, true, 14, 38},    {15, 0, 3, {1, 1}, false, 15, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", variant " << c.variant << ", columnState "
                                        << c.columnState);
        feedToColumnOfType(c.type, c.variant, 7, c.columnState, column(100, 100));
        expectSplit(c.split, c.tatstores);
        EXPECT_EQ(open().type, c.typeAfter);
        EXPECT_EQ(open().count, c.split ? 3 : 9);
        EXPECT_EQ(open().runStitchLength, c.runStitchLength);
    }
}

// A corner point by the column it meets. Straight columns of 4 or more points
// are split off before the bend; a variant changed mid-column names the bend's type.
TEST_F(Columns, CornerPointSplitsAndTatstoreByType) {
    struct Case {
        int type, variant, columnPoints;
        std::vector<long long> tatstores;
        bool split;
        int typeAfter, countAfter;
    } cases[] = {
        {11, 0, 3, {2}, true, 12, 4},     {11, 0, 2, {}, false, 12, 5},   {14, 1, 3, {1, 2}, true, 15, 4},
        {14, 1, 2, {1, 1}, false, 15, 5}, {15, 1, 7, {1}, false, 15, 10}, {12, 0, 7, {}, false, 12, 10},
        {14, 0, 3, {1, 2}, true, 12, 4},  {11, 1, 3, {2}, true, 15, 4},   {11, 1, 2, {}, false, 15, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", variant " << c.variant << ", count "
                                        << c.columnPoints + 1);
        feedToColumnOfType(c.type, c.variant, c.columnPoints, 0, corner(100, 100));
        expectSplit(c.split, c.tatstores);
        EXPECT_EQ(open().type, c.typeAfter);
        EXPECT_EQ(open().count, c.countAfter);
        EXPECT_EQ(state.columnState, 1);
        EXPECT_EQ(pointAt(state.pointCount - 1), (Point{100, 100}));  // the corner and its copy close the column
        EXPECT_EQ(pointAt(state.pointCount - 2), (Point{100, 100}));
    }
}

TEST_F(Columns, AColumnBendsAndStraightensAgain) {
    straightColumn(5);  // points 0..5: (0,0) (10,20) (10,0) (20,20) (20,0) (30,20)
    ASSERT_EQ(state.pointCount, 6);
    ASSERT_EQ(feed({corner(40, 10)}), 0);
    // The straight stretch is kept without the corner point; the bend starts
    // with copies of its last pair, then the corner point twice.
    EXPECT_EQ(segmentAt(1).type, 11);
    EXPECT_EQ(pointsOf(1), (Points{{0, 0}, {10, 20}, {10, 0}, {20, 20}, {20, 0}, {30, 20}}));
    ASSERT_EQ(getVMSegmentCount(), 2);
    EXPECT_EQ(open().first, 6);
    EXPECT_EQ(pointsOf(2), (Points{{20, 0}, {30, 20}, {40, 10}, {40, 10}}));
    EXPECT_EQ(state.pointCount, 10);  // the corner's record raised it by one, the split by three more
    const std::vector<standin::Call> adds = standin::callsNamed("addpoint1");
    ASSERT_EQ(adds.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(adds[i].ints, (std::vector<long long>{0, 6 + i}));
    EXPECT_EQ(adds[0].reals, (std::vector<double>{20, 0}));
    EXPECT_EQ(adds[2].reals, (std::vector<double>{40, 10}));

    // Two column points complete the bend. The corner point lies on the line
    // through the rungs' midpoints, so there is no arc and the fitted rung
    // lies halfway between its neighbours.
    ASSERT_EQ(feed({column(60, 0), column(60, 20)}), 0);
    EXPECT_EQ(state.columnState, 0);
    EXPECT_EQ(pointsOf(2), (Points{{20, 0}, {30, 20}, {40, 0}, {45, 20}, {60, 0}, {60, 20}}));

    // The next column point splits the bend off and goes on as type 11.
    standin::clearCalls();
    ASSERT_EQ(feed({column(70, 0)}), 0);
    ASSERT_EQ(getVMSegmentCount(), 3);
    EXPECT_EQ(segmentAt(2).count, 6);
    EXPECT_EQ(open().type, 11);
    EXPECT_EQ(pointsOf(3), (Points{{60, 0}, {60, 20}, {70, 0}}));
    EXPECT_EQ(tatstoreSegments(), (std::vector<long long>{3}));
}

TEST_F(Columns, ACornerInAShortColumnChangesItsTypeInPlace) {
    straightColumn(1);
    vm_linetype[3] = 5;
    ASSERT_EQ(feed({corner(20, 10)}), 0);
    EXPECT_EQ(getVMSegmentCount(), 1);
    EXPECT_EQ(open().type, 12);
    EXPECT_EQ(pointsOf(1), (Points{{0, 0}, {10, 20}, {20, 10}, {20, 10}}));
    EXPECT_EQ(vm_linetype[3], 0);  // the copy is stored as a plain point
}

TEST_F(Columns, ColumnStateFollowsTheRecords) {
    const Record cn = corner(30, 10), co = column(40, 0), pl = plain(50, 0);
    struct Case {
        const char* name;
        std::vector<Record> records;
        std::vector<int> states;
    } cases[] = {
        {"column points only", {co, co}, {0, 0}},
        {"corner, two column points: arc", {cn, co, co, co}, {1, 2, 0, 0}},
        {"two corners: no arc", {cn, cn, co, co, co}, {1, 3, 4, 0, 0}},
        {"corner after one column point", {cn, co, cn}, {1, 2, 1}},
        {"third corner is doubled", {cn, cn, cn}, {1, 3, 1}},
        {"corner after two corners and a column point", {cn, cn, co, cn}, {1, 3, 4, 1}},
        {"plain after a corner", {cn, pl}, {1, 0}},
        {"plain after a corner and a column point", {cn, co, pl}, {1, 2, 0}},
        {"plain after two corners", {cn, cn, pl}, {1, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        straightColumn(1);
        std::vector<int> seen;
        for (const Record& r : c.records) {
            ASSERT_EQ(feed({r}), 0);
            seen.push_back(state.columnState);
        }
        EXPECT_EQ(seen, c.states);
    }
}

TEST_F(Columns, ASecondCornerReplacesTheCopyOfTheFirst) {
    straightColumn(1);
    ASSERT_EQ(feed({corner(20, 10), corner(25, 15)}), 0);
    EXPECT_EQ(open().count, 4);
    EXPECT_EQ(state.pointCount, 4);
    EXPECT_EQ(pointsOf(1), (Points{{0, 0}, {10, 20}, {20, 10}, {25, 15}}));
    ASSERT_EQ(feed({column(40, 0), column(40, 20)}), 0);
    EXPECT_EQ(pointsOf(1), (Points{{0, 0}, {10, 20}, {20, 10}, {25, 15}, {40, 0}, {40, 20}}));  // no arc
}

// Both fits, at the second column point and at a plain point right after a
// corner, mark the bend in the column's variant: 12 with the pull, or 15 without.
TEST_F(Columns, AHalfTurnIsFittedWhenItsSecondColumnPointArrives) {
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        SetUp();
        gpull = 30;
        state.columnVariant = variant;
        const int bend = variant * 3 + 12, pull = variant == 0 ? 30 : 0;
        ASSERT_EQ(feed({plain(-90, 0), column(-110, 0), corner(0, 100), column(90, 0), column(110, 0)}), 0);
        const int s = getVMSegmentCount();
        EXPECT_EQ(open().type, bend);
        EXPECT_EQ(pullOfOpen(), pull);
        EXPECT_EQ(open().count, 6);
        const Points pts = pointsOf(s);
        ASSERT_EQ(pts.size(), 6u);
        EXPECT_NEAR(pts[2].x, 0, 1e-4);
        EXPECT_NEAR(pts[2].y, 90, 1e-4);
        EXPECT_NEAR(pts[3].x, 0, 1e-4);
        EXPECT_NEAR(pts[3].y, 110, 1e-4);
        EXPECT_EQ(pts[4], (Point{90, 0}));

        // A second corner, fitted by the plain point that ends the column.
        ASSERT_EQ(feed({corner(200, 50), plain(300, 0)}), 0);
        ASSERT_EQ(getVMSegmentCount(), s + 1);
        EXPECT_EQ(segmentAt(s).type, bend);
        EXPECT_EQ(vm_sgmt1[s].pull, pull);
        EXPECT_EQ(segmentAt(s).count, 8);
    }
}

TEST_F(Columns, ABendAtTheFirstPointsReadsPointZeroForTheMissingOnes) {
    // Five points in all: the rung before the corner is point 0 taken twice.
    ASSERT_EQ(feed({column(-100, 0), corner(0, 100), column(90, 0), column(110, 0)}), 0);
    ASSERT_EQ(getVMSegmentCount(), 0);
    EXPECT_EQ(open().first, 0);
    EXPECT_EQ(open().count, 5);
    EXPECT_EQ(open().type, 12);
    const Points pts = pointsOf(0);
    EXPECT_EQ(pts[0], (Point{-100, 0}));
    EXPECT_NEAR(pts[1].x, 0, 1e-4);
    EXPECT_NEAR(pts[1].y, 95, 1e-4);
    EXPECT_NEAR(pts[2].y, 105, 1e-4);
}

TEST_F(Columns, APlainPointRightAfterACornerFitsTheArcOverItself) {
    // The window is taken by position: the rung (0,-10) (0,10), the column
    // point (50,0) as its middle, and the corner's copy with the plain point.
    ASSERT_EQ(feed({plain(0, -10), column(0, 10), column(50, 0), corner(100, -10), plain(100, 10)}), 0);
    EXPECT_EQ(pointAt(2), (Point{50, -10}));
    EXPECT_EQ(pointAt(3), (Point{50, 10}));
    EXPECT_EQ(state.columnState, 0);
    // The column of five points is too short for type 12 and is dropped; the
    // new segment holds the corner's copy and the plain point.
    ASSERT_EQ(getVMSegmentCount(), 1);
    EXPECT_EQ(open().type, 6);
    EXPECT_EQ(pointsOf(1), (Points{{100, -10}, {100, 10}}));
}

TEST_F(Columns, APlainPointAfterACornerAndOneColumnPointIsDropped) {
    ASSERT_EQ(feed({plain(0, 0), column(0, 20), corner(10, 10), column(20, 0), plain(20, 20)}), 0);
    EXPECT_EQ(state.pointCount, 3);
    EXPECT_EQ(state.columnState, 0);
    // The new segment holds the column's last counted point and the corner point.
    ASSERT_EQ(getVMSegmentCount(), 1);
    EXPECT_EQ(open().type, 6);
    EXPECT_EQ(pointsOf(1), (Points{{0, 20}, {10, 10}}));
    ASSERT_EQ(feed({plain(40, 40)}), 0);
    EXPECT_EQ(pointsOf(1), (Points{{0, 20}, {10, 10}, {40, 40}}));
}

TEST_F(Columns, APlainPointAfterACornerAndOneColumnPointShortensAKeptColumn) {
    straightColumn(1);
    // A fitted bend (no arc: the corner lies on the line of the midpoints),
    // then a second corner and one column point: nine points.
    ASSERT_EQ(feed({corner(20, 10), column(30, 0), column(30, 20), corner(40, 10), column(50, 0)}), 0);
    ASSERT_EQ(open().count, 9);
    ASSERT_EQ(feed({plain(60, 60)}), 0);
    EXPECT_EQ(state.pointCount, 7);
    ASSERT_EQ(getVMSegmentCount(), 2);
    EXPECT_EQ(segmentAt(1).type, 12);
    EXPECT_EQ(pointsOf(1), (Points{{0, 0}, {10, 20}, {15, 0}, {20, 20}, {30, 0}, {30, 20}}));
    EXPECT_EQ(pointsOf(2), (Points{{30, 20}, {40, 10}}));
}

// A corner step still pending (as a break leaves it) when a corner point
// splits a long straight column: the step runs on the new segment as the
// split leaves it, so the corner point takes the place of the second copy.
TEST_F(Columns, ACornerAfterASplitWithAPendingCornerReplacesTheSecondCopy) {
    straightColumn(3);  // points 0..3: (0,0) (10,20) (10,0) (20,20)
    state.columnState = 1;
    ASSERT_EQ(feed({corner(40, 10)}), 0);
    EXPECT_EQ(pointsOf(1), (Points{{0, 0}, {10, 20}, {10, 0}, {20, 20}}));
    ASSERT_EQ(getVMSegmentCount(), 2);
    EXPECT_EQ(open().type, 12);
    EXPECT_EQ(open().first, 4);
    EXPECT_EQ(pointsOf(2), (Points{{10, 0}, {40, 10}}));
    EXPECT_EQ(state.pointCount, 6);
    EXPECT_EQ(state.columnState, 3);
}

TEST_F(Columns, APendingCornerStepOutlivesABreak) {
    straightColumn(1);
    ASSERT_EQ(feed({corner(20, 10)}), 0);
    state.breakPending = 1;  // as a function record leaves it
    ASSERT_EQ(feed({column(30, 0)}), 0);
    EXPECT_EQ(open().type, 11);
    EXPECT_EQ(state.columnState, 1);
    ASSERT_EQ(feed({column(30, 20)}), 0);
    EXPECT_EQ(state.columnState, 2);
}

TEST_F(Columns, APlainPointEndingAColumnOpenedAfterTheCornerWithdrawsNothingBelowIt) {
    straightColumn(3);
    // The corner and one column point leave a step pending in segment 1.
    ASSERT_EQ(feed({corner(30, 10), column(40, 0)}), 0);
    ASSERT_EQ(state.columnState, 2);
    const Points closed = pointsOf(1);
    state.breakPending = 1;  // as a function record leaves it
    ASSERT_EQ(feed({column(50, 20)}), 0);  // a new column of the pair (40, 0), (50, 20)
    ASSERT_EQ(getVMSegmentCount(), 2);
    const std::int32_t before = state.pointCount;
    ASSERT_EQ(feed({plain(60, 60)}), 0);
    EXPECT_EQ(state.columnState, 0);
    EXPECT_EQ(state.pointCount, before + 1);  // only the plain point is added
    EXPECT_EQ(pointsOf(1), closed);
    for (int s = 0; s <= getVMSegmentCount(); ++s) {
        EXPECT_GE(segmentAt(s).count, 0) << s;
        EXPECT_LE(segmentAt(s).first + segmentAt(s).count, state.pointCount) << s;
    }
}

TEST_F(Columns, APlainPointAfterABreakLeavesTheClosedColumnWhole) {
    for (int pending : {1, 2}) {
        SCOPED_TRACE(pending);
        SetUp();
        straightColumn(1);
        // A bend fitted in place, then a second corner whose step is pending.
        std::vector<Record> recs{corner(20, 10), column(30, 0), column(30, 20), corner(40, 10)};
        if (pending == 2) recs.push_back(column(50, 0));
        recs.push_back(function(13));  // a colour change breaks the column
        recs.push_back(plain(60, 60));
        ASSERT_EQ(feed(recs), 0);
        ASSERT_EQ(state.columnState, 0);
        ASSERT_EQ(getVMSegmentCount(), 2);
        const Points column = pointsOf(1);
        EXPECT_EQ(column.back(), (pending == 1 ? Point{40, 10} : Point{50, 0}));
        EXPECT_EQ(open().count, 1);
        EXPECT_EQ(pointsOf(2), (Points{{60, 60}}));
        ASSERT_EQ(feed({plain(70, 70), plain(80, 80)}), 0);
        EXPECT_EQ(pointsOf(1), column);  // no later point overwrites the column
        EXPECT_EQ(pointsOf(2), (Points{{60, 60}, {70, 70}, {80, 80}}));
    }
}

// addpoint1 failing at its nth call: the later copies are not made, the new
// segment still gets its type and count, and the code comes back.
TEST_F(Columns, AFailedAddpointEndsTheStepWithItsCode) {
    struct Case {
        const char* name;
        bool atCorner;
        int nth;
        int type, count;
    } cases[] = {
        {"corner split, first copy", true, 1, 12, 4},
        {"corner split, second copy", true, 2, 12, 4},
        {"corner split, newest point", true, 3, 12, 4},
        {"column split, first copy", false, 1, 11, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        straightColumn(5);
        if (!c.atCorner) {
            vm_sgmt1[1].type = 12;  // a bend whose corner step is complete
            state.columnState = 0;
        }
        standin::failAt(standin::Fault::addpoint1, c.nth, 9);
        EXPECT_EQ(feed({c.atCorner ? corner(40, 10) : column(40, 10)}), 9);
        EXPECT_EQ(standin::callsNamed("addpoint1").size(), static_cast<size_t>(c.nth));
        ASSERT_EQ(getVMSegmentCount(), 2);
        EXPECT_EQ(open().type, c.type);
        EXPECT_EQ(open().count, c.count);
    }
}

class ColumnConversion : public ConvertTest {};

TEST_F(ColumnConversion, AFailedAddpointEndsTheConversionWithItsCode) {
    standin::failAt(standin::Fault::addpoint1, 1, 9);
    const int r = convert({plain(0, 0), column(0, 20), column(10, 0), column(10, 20), corner(20, 10), column(30, 0),
                           column(30, 20), column(40, 0), corner(50, 10)},
                          true);
    EXPECT_EQ(r, 9);
    EXPECT_EQ(standin::callsNamed("addpoint1").size(), 1u);  // reading stopped at the failed split
    EXPECT_TRUE(standin::callsNamed("savzix").empty());
    EXPECT_TRUE(readFile(output).empty());
}

}  // namespace
