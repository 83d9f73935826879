// Pattern points fed through the record step one record at a time, in raw
// file units: recording of the two ranges, placed copies (two and three
// target points, rotation, scale), the copy limits, and low memory.
#include <cfloat>
#include <cmath>
#include <filesystem>

#include "cnd/patterns.h"
#include "cnd/points.h"
#include "support/designs.h"
#include "support/fixture.h"

namespace {

using namespace cndtest;

const std::vector<Point> kTemplate = {{0, 0}, {5, 0}, {10, 0}, {5, 3}};

void expectNear(const std::vector<Point>& got, const std::vector<Point>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << "point " << i;
    }
}

class Patterns : public ReaderTest {
protected:
    // Segment 0 holds the reference point r; pattern 1 is recorded over
    // segment 1 (kTemplate's four points) with the pair (r, s) and selected.
    // 5 points are stored; segment 1 is still open, with a break pending.
    void recordTemplate(Point r = {0, 0}, Point s = {10, 0}) {
        std::vector<Record> recs = {plain(int(r.x), int(r.y)), function(16, 0), pat(int(s.x), int(s.y))};
        for (const Point& p : kTemplate) recs.push_back(plain(int(p.x), int(p.y)));
        recs.push_back(pat(999, 999));
        recs.push_back(function(17, 0));
        ASSERT_EQ(feed(recs), 0);
        ASSERT_EQ(pattern.range1First, 1);
        ASSERT_EQ(pattern.range1Last, 1);
    }
};

TEST_F(Patterns, OpeningAndClosingPointsRecordTheRangeAndStitchNothing) {
    ASSERT_EQ(feed({plain(0, 0), plain(7, 0), function(16, 0), pat(20, 0)}), 0);
    EXPECT_EQ(pattern.pair1State, 2);
    EXPECT_EQ(pattern.pairPoints[0].x, 7);  // the point before the opening point
    EXPECT_EQ(pattern.pairPoints[1].x, 20);
    EXPECT_EQ(pattern.range1First, 1);      // the segment the break opened for it
    EXPECT_EQ(state.pointCount, 2);         // the pattern point is withdrawn
    EXPECT_EQ(state.edgeState, 1);
    EXPECT_EQ(open().count, 0);

    ASSERT_EQ(feed({plain(30, 0), plain(40, 0), kBreak, plain(50, 0), pat(60, 0)}), 0);
    EXPECT_EQ(pattern.pair1State, 0);
    EXPECT_EQ(pattern.range1Last, 2);
    EXPECT_EQ(getVMSegmentCount(), 2);  // the closing point closed nothing
    EXPECT_EQ(pointsOf(1), (std::vector<Point>{{30, 0}, {40, 0}}));
    EXPECT_EQ(pointsOf(2), (std::vector<Point>{{50, 0}}));
    EXPECT_EQ(state.pointCount, 5);
}

TEST_F(Patterns, BothArmedRecordPatternOneThenTwoThenPlace) {
    ASSERT_EQ(feed({plain(0, 0), function(16, 0), function(16, 1)}), 0);
    ASSERT_EQ(feed({pat(1, 1), plain(10, 10), pat(2, 2)}), 0);
    EXPECT_EQ(pattern.pair1State, 0);
    EXPECT_EQ(pattern.pair2State, 1);
    ASSERT_EQ(feed({kBreak, pat(3, 3), plain(20, 20), plain(30, 30), pat(4, 4)}), 0);
    EXPECT_EQ(pattern.pair2State, 0);
    EXPECT_EQ(pattern.range1First, 1);
    EXPECT_EQ(pattern.range1Last, 1);
    EXPECT_EQ(pattern.range2First, 2);
    EXPECT_EQ(pattern.range2Last, 2);
    EXPECT_EQ(pattern.pairPoints[2].x, 10);
    EXPECT_EQ(pattern.pairPoints[3].x, 3);

    // The fifth is a placement; with no pattern selected it copies nothing
    // and a segment restarts at the point before it.
    ASSERT_EQ(feed({pat(5, 5)}), 0);
    EXPECT_EQ(getVMSegmentCount(), 3);
    EXPECT_EQ(pointsOf(3), (std::vector<Point>{{30, 30}}));
    EXPECT_EQ(pointsOf(2), (std::vector<Point>{{20, 20}, {30, 30}}));
}

TEST_F(Patterns, APatternPointRightAfterAColumnPointIsDropped) {
    ASSERT_EQ(feed({plain(0, 0), column(0, 50), column(50, 0), function(16, 0)}), 0);
    const int points = state.pointCount;
    state.edgeState = 3;
    ASSERT_EQ(feed({pat(5, 5)}), 0);
    EXPECT_EQ(state.pointCount, points);
    EXPECT_EQ(pattern.pair1State, 1);
    EXPECT_EQ(state.edgeState, 3);
    EXPECT_EQ(state.lastKind, 4);
    ASSERT_EQ(feed({pat(6, 6)}), 0);  // the next one is served
    EXPECT_EQ(pattern.pair1State, 2);
}

TEST_F(Patterns, PlacementsTurnMoveAndScaleTheCopy) {
    struct Case {
        const char* behaviour;
        Point r, s;
        std::vector<Record> targets;
        std::vector<Point> want;
    } cases[] = {
        {"two points: turned a quarter, moved onto the anchor", {0, 0}, {10, 0},
         {plain(100, 100), pat(100, 90)}, {{100, 100}, {100, 95}, {100, 90}, {103, 95}}},
        {"two points: turned about the reference point, never scaled", {10, 10}, {20, 10},
         {plain(0, 0), pat(-30, 0)}, {{10, 10}, {5, 10}, {0, 10}, {5, 7}}},
        {"three points: the size point doubles it", {0, 0}, {10, 0},
         {plain(50, 50), corner(50, 70), pat(40, 50)}, {{50, 50}, {40, 50}, {30, 50}, {40, 44}}},
        {"three points: a reference pair within 0.001 gives no scale", {0, 0}, {0, 0},
         {plain(50, 50), corner(50, 70), pat(40, 50)}, {{50, 50}, {55, 50}, {60, 50}, {55, 53}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        recordTemplate(c.r, c.s);
        ASSERT_EQ(feed(c.targets), 0);
        // Either way the copy replaces the segment holding the anchor (slot 2)
        // and a segment opens at its last point.
        ASSERT_EQ(getVMSegmentCount(), 3);
        expectNear(pointsOf(2), c.want);
        EXPECT_EQ(segmentAt(2).first, 6);
        EXPECT_EQ(open().first, 9);
        EXPECT_EQ(open().count, 1);
        EXPECT_EQ(state.pointCount, 10);
        EXPECT_EQ(pointsOf(1), kTemplate);  // the template stays as it was
        EXPECT_EQ(pattern.range1First, 1);
        EXPECT_EQ(pattern.range1Last, 1);
    }
}

// The reference pair's length scales a three-point copy only above a
// thousandth; the pair is set directly, since file coordinates are whole units.
TEST_F(Patterns, AThreePointCopyIsScaledOnlyByAReferencePairLongerThanAThousandth) {
    for (double length : {0.001, 0.0011}) {
        SCOPED_TRACE(length);
        SetUp();
        recordTemplate();
        pattern.pairPoints[1] = PCoord<double>(length, 0.0);
        ASSERT_EQ(feed({plain(50, 50), corner(50, 70), pat(40, 50)}), 0);
        // Turned by a half: (x, y) goes to (50 - x * scale, 50 - y * scale).
        const double scale = length > 0.001 ? 20 / length : 1.0;
        const std::vector<Point> copy = pointsOf(2);
        ASSERT_EQ(copy.size(), 4u);
        EXPECT_NEAR(copy[1].x, 50 - 5 * scale, 0.05);
        EXPECT_NEAR(copy[3].y, 50 - 3 * scale, 0.05);
    }
}

// Pattern 2 is copied from its own range with its own reference pair.
TEST_F(Patterns, APlacementOfPatternTwoUsesItsOwnRangeAndPair) {
    recordTemplate();  // pattern 1 over segment 1, with R = (0, 0), S = (10, 0)
    ASSERT_EQ(feed({plain(100, 0), function(16, 1), pat(100, 10), plain(100, 0), plain(100, 5), plain(103, 5),
                    pat(0, 0), function(17, 1)}),
              0);
    ASSERT_EQ(pattern.range2First, 3);
    ASSERT_EQ(pattern.range2Last, 3);
    ASSERT_EQ(feed({plain(200, 200), pat(210, 200)}), 0);
    ASSERT_EQ(getVMSegmentCount(), 5);
    // R = (100, 0) onto Q = (200, 200), S = (100, 10) onto the ray towards D = (210, 200).
    expectNear(pointsOf(4), {{200, 200}, {205, 200}, {205, 197}});
    EXPECT_EQ(pattern.range2Last, 3);
    EXPECT_EQ(pattern.range1Last, 1);
}

TEST_F(Patterns, ACopyKeepsItsSourcesSettingsButTakesTheCurrentGroup) {
    recordTemplate();
    vm_sgmt1[1].type = 8;
    vm_sgmt1[1].colour = 4;
    vm_sgmt1[1].density = 321;
    vm_sgmt1[1].pull = 105;
    vm_sgmt1[1].flags = 2;
    vm_sgmt1[1].underlayType = 1;
    vm_sgmt1[1].underlayLine = 2;
    vm_sgmt3[1].cornerMark = 1;
    vm_sgmt3[1].auxValue = 77;
    vm_sgmt2[1].fillAngle = 45;
    vm_sgmt2[1].zCount = 3;
    vm_sgmt2[1].zStart = 12;
    vm_sgmt4[1].refIndex = 9;
    vm_linetype[3] = 5;
    ggroup = 7;
    ASSERT_EQ(feed({plain(100, 100), pat(100, 90)}), 0);
    const SegmentView c = segmentAt(2);
    EXPECT_EQ(c.type, 8);
    EXPECT_EQ(c.colour, 4);
    EXPECT_EQ(c.count, 4);
    EXPECT_EQ(c.flags, 2);
    EXPECT_EQ(c.cornerMark, 1);
    EXPECT_EQ(c.group, 7);
    EXPECT_EQ(c.first, 6);
    // Packed fields are read by value.
    EXPECT_EQ(int{vm_sgmt1[2].density}, 321);
    EXPECT_EQ(int{vm_sgmt1[2].pull}, 105);
    EXPECT_EQ(int{vm_sgmt1[2].underlayType}, 1);
    EXPECT_EQ(int{vm_sgmt1[2].underlayLine}, 2);
    EXPECT_EQ(int{vm_sgmt2[2].fillAngle}, 45);
    EXPECT_EQ(int{vm_sgmt2[2].zCount}, 3);
    EXPECT_EQ(int{vm_sgmt2[2].zStart}, -1);
    EXPECT_EQ(int{vm_sgmt3[2].auxValue}, 0);
    EXPECT_EQ(int{vm_sgmt4[2].refIndex}, 9);
    EXPECT_EQ(int{vm_linetype[8]}, 5);  // line types travel with their points
}

TEST_F(Patterns, ARangeOfThreeSegmentsPlacedTwiceAppendsThreeEachTime) {
    ASSERT_EQ(feed(Designs().stitches(1).recorded(0, {2, 3, 4}).then({function(17, 0)}).recs), 0);
    ASSERT_EQ(pattern.range1Last, 3);
    ASSERT_EQ(feed({plain(500, 500), pat(500, 510), pat(600, 600)}), 0);
    EXPECT_EQ(getVMSegmentCount(), 10);
    EXPECT_EQ(countsOf(4, 9), (std::vector<int>{2, 3, 4, 2, 3, 4}));
    EXPECT_EQ(pattern.range1First, 1);
    EXPECT_EQ(pattern.range1Last, 3);
    // The second copy is anchored on the last point of the first.
    EXPECT_EQ(pattern.targetPoints[0].x, pointAt(segmentAt(6).first + 3).x);
    EXPECT_EQ(pattern.targetPoints[0].y, pointAt(segmentAt(6).first + 3).y);
}

TEST_F(Patterns, ATwoPointPlacementAfterAThreePointOneUsesItsOwnPoints) {
    recordTemplate();
    ASSERT_EQ(feed({plain(50, 50), corner(50, 70), pat(40, 50), pat(100, 90)}), 0);
    ASSERT_EQ(getVMSegmentCount(), 4);
    EXPECT_EQ(pattern.threePoint, 0);
    const std::vector<Point> copy = pointsOf(3);
    ASSERT_EQ(copy.size(), 4u);
    // Unscaled, with S on the ray from the anchor through the direction point.
    const Point q = copy[0], d = {100, 90};
    expectNear({q}, {{40, 44}});  // the first copy's last point
    const double len = std::hypot(d.x - q.x, d.y - q.y);
    EXPECT_NEAR(copy[2].x, q.x + 10 * (d.x - q.x) / len, 1e-3);
    EXPECT_NEAR(copy[2].y, q.y + 10 * (d.y - q.y) / len, 1e-3);
}

TEST_F(Patterns, APlacementWithNothingToCopyOnlyRestartsAtThePointBefore) {
    struct Case {
        const char* behaviour;
        int patternPair;
        bool recordFirst;
        bool emptyRange;  // range 1 made 2..1 after recording
    } cases[] = {
        {"no pattern selected", 0, true, false},
        {"pattern 1 selected but never recorded", 1, false, false},
        {"pattern 2 selected, only pattern 1 recorded", 2, true, false},
        // It still steps back, so the restart replaces the anchor's segment.
        {"an empty range", 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        if (c.recordFirst) recordTemplate();
        if (c.emptyRange) pattern.range1First = 2;
        pattern.patternPair = c.patternPair;
        ASSERT_EQ(feed({kBreak, plain(100, 100), plain(110, 100)}), 0);
        const int s = getVMSegmentCount();
        const int points = state.pointCount;
        ASSERT_EQ(feed({pat(100, 90)}), 0);
        EXPECT_EQ(state.pointCount, points);
        const int below = c.emptyRange ? s - 1 : s;
        EXPECT_EQ(getVMSegmentCount(), below + 1);
        EXPECT_EQ(pointsOf(below), c.emptyRange ? kTemplate : (std::vector<Point>{{100, 100}, {110, 100}}));
        EXPECT_EQ(open().first, points - 1);
        EXPECT_EQ(open().count, 1);
    }
}

// The copies are written over slots that still hold segments of the range:
// each copy must be of the segment as it was before the placement, and the
// range keeps only what no copy overwrote. Segment 0 holds R = (0, 0), the
// opening point is S = (10, 0), and every placement below maps (x, y) onto
// (Q.x - y, Q.y + x) with Q the anchor.
TEST_F(Patterns, CopiesOverTheRangesOwnSlotsAreOfTheSegmentsAsTheyWere) {
    const std::vector<Record> recorded = {plain(0, 0),   function(17, 0), function(16, 0), pat(10, 0),
                                          plain(1, 1),   plain(2, 1),     plain(3, 1),     kBreak,
                                          plain(4, 2),   plain(5, 2),     plain(6, 2),     plain(7, 2)};
    const std::vector<Point> copyOf1 = {{6, 3}, {6, 4}, {6, 5}};
    struct Case {
        const char* behaviour;
        std::vector<Record> closeAndPlace;  // after segment 2's points
        int firstCopy;
        std::vector<std::vector<Point>> copies;  // the copies that stay segments
        int points;
        int rangeLast;     // what is left of range 1..2; -1 forgotten
        int secondPoints;  // points a second placement copies
    } cases[] = {
        {"two points, anchored in the range's open segment", {pat(0, 0), pat(7, 12)}, 2,
         {copyOf1, {{5, 6}, {5, 7}, {5, 8}, {5, 9}}}, 15, 1, 3},
        {"three points right after the range: the step back lands on its last segment",
         {pat(0, 0), corner(7, 12), pat(7, 22)}, 2, {copyOf1, {{5, 6}, {5, 7}, {5, 8}, {5, 9}}}, 15, 1, 3},
        // The range ends in a segment that the corner mark restarts at the
        // anchor (3, 1); the withdrawn size point is not copied with it. The
        // copy of the anchor alone repeats the end of the first copy, so the
        // new open segment takes its slot.
        {"three points, the size point counted in the range's last segment",
         {kBreak, pat(0, 0), corner(3, 11), pat(3, 21)}, 1, {{{2, 2}, {2, 3}, {2, 4}}}, 8, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        std::vector<Record> recs = recorded;
        if (c.firstCopy == 1) recs.resize(7);  // segment 1 only, then the break
        recs.insert(recs.end(), c.closeAndPlace.begin(), c.closeAndPlace.end());
        ASSERT_EQ(feed(recs), 0);
        const int n = static_cast<int>(c.copies.size());
        ASSERT_EQ(getVMSegmentCount(), c.firstCopy + n);
        for (int i = 0; i < n; ++i) expectNear(pointsOf(c.firstCopy + i), c.copies[i]);
        // The range's own points stay where they were.
        EXPECT_EQ((std::vector<Point>{pointAt(1), pointAt(2), pointAt(3)}), (std::vector<Point>{{1, 1}, {2, 1}, {3, 1}}));
        EXPECT_EQ(state.pointCount, c.points);
        EXPECT_EQ(open().first, c.points - 1);
        EXPECT_EQ(open().count, 1);
        EXPECT_EQ(pattern.range1Last, c.rangeLast);
        EXPECT_EQ(pattern.range1First, c.rangeLast < 0 ? -1 : 1);

        const int points = state.pointCount;
        ASSERT_EQ(feed({pat(100, 100)}), 0);
        EXPECT_EQ(state.pointCount, points + c.secondPoints);
    }
}

// A placement in its range's own open segment at the start of the file: the
// copy overwrites the range, which is then forgotten, and the count never
// steps back below segment 0. Point 0 (a kind-5 point, counted by no segment)
// gives the reference point; both placements map (x, y) onto (20 - x, 20 - y).
TEST_F(Patterns, APlacementInItsRangesOnlySegmentCopiesItOntoItself) {
    struct Case {
        const char* behaviour;
        std::vector<Record> targets;
    } cases[] = {
        {"two points", {pat(10, 20)}},
        {"three points", {corner(20, 30), pat(10, 20)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        ASSERT_EQ(feed({function(17, 0), stitch(5, 0, 0), function(16, 0), pat(10, 0), plain(0, 0), plain(5, 0),
                        pat(0, 0), plain(20, 20)}),
                  0);
        ASSERT_EQ(pattern.range1First, 0);
        ASSERT_EQ(feed(c.targets), 0);
        EXPECT_EQ(getVMSegmentCount(), 1);
        EXPECT_EQ(segmentAt(0).first, 4);
        expectNear(pointsOf(0), {{20, 20}, {15, 20}, {0, 0}});
        EXPECT_EQ(open().first, 6);
        EXPECT_EQ(open().count, 1);
        EXPECT_EQ(state.pointCount, 7);
        EXPECT_EQ(pattern.range1First, -1);
        EXPECT_EQ(pattern.range1Last, -1);
    }
}

// Segment 0 stays open through a three-point placement (there is no slot
// below it); it gives up the withdrawn size point only when it counts it.
TEST_F(Patterns, SegmentZeroOpenAtAThreePointPlacementKeepsItsOwnPoints) {
    struct Case {
        const char* behaviour;
        Record sizePoint;
    } cases[] = {
        {"the size point is a second corner mark of segment 0", corner(20, 0)},
        {"the size point is a kind-5 point that no segment counts", stitch(5, 20, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        // Segment 0 restarts at the uncounted point 0 with the first mark.
        ASSERT_EQ(feed({stitch(5, 0, 0), corner(10, 0), c.sizePoint}), 0);
        ASSERT_EQ(getVMSegmentCount(), 0);
        ASSERT_EQ(feed({pat(30, 0)}), 0);
        EXPECT_EQ(pattern.threePoint, 1);
        EXPECT_EQ(state.pointCount, 2);
        EXPECT_EQ(getVMSegmentCount(), 1);
        EXPECT_EQ(pointsOf(0), (std::vector<Point>{{0, 0}, {10, 0}}));
        EXPECT_EQ(pointsOf(1), (std::vector<Point>{{10, 0}}));
    }
}

// Without a point before the pattern point there is nothing to anchor on.
TEST_F(Patterns, APlacementAmongTheFirstPointsNeedsAPointBeforeIt) {
    struct Case {
        const char* behaviour;
        std::vector<Record> place;
        int pointCount;
        std::vector<Point> segmentZero;
    } cases[] = {
        {"as point 0 it does nothing", {pat(3, 3)}, 0, {}},
        {"as point 1 after a corner mark it is a two-point placement", {corner(10, 10), pat(20, 20)}, 1, {{10, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        // A range recorded over the empty segment 0, and selected.
        ASSERT_EQ(feed({function(16, 0), pat(1, 1), pat(2, 2), function(17, 0)}), 0);
        ASSERT_EQ(pattern.range1Last, 0);
        ASSERT_EQ(feed(c.place), 0);
        EXPECT_EQ(state.pointCount, c.pointCount);
        EXPECT_EQ(pattern.threePoint, 0);
        EXPECT_EQ(getVMSegmentCount(), 0);
        EXPECT_EQ(open().first, 0);
        EXPECT_EQ(pointsOf(0), c.segmentZero);
    }
}

TEST_F(Patterns, CopiesStopBeforeTheSegmentOrPointLimit) {
    struct Case {
        const char* behaviour;
        int openSlot;   // slot of the anchor's segment; 0 leaves it as built
        int pointBase;  // pointCount before the anchor; 0 leaves it as built
        int copies;
    } cases[] = {
        {"both fit", 0, 0, 2},
        {"the second would make the 100000th point", 0, 99985, 1},
        {"the second ends at point 99999", 0, 99984, 2},
        {"the second would make the 4000th segment", 3998, 0, 1},
        {"the first would make the 4000th segment", 3999, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        ASSERT_EQ(feed(Designs().stitches(1).recorded(0, {4, 10}).then({function(17, 0)}).recs), 0);
        ASSERT_EQ(feed({kBreak, plain(100, 100)}), 0);  // the anchor, alone in its segment
        if (c.openSlot != 0) {
            // The segments below stand for many more: the last closed one and the open one move up.
            for (int k : {0, 1}) {
                const zixstc1 main = vm_sgmt1[3 - k];  // by value: the store may move as it grows
                const zixstc3 third = vm_sgmt3[3 - k];
                vm_sgmt1[c.openSlot - k] = main;
                vm_sgmt3[c.openSlot - k] = third;
            }
            setVMSegmentCount(c.openSlot);
        }
        if (c.pointBase != 0) {
            copyPoint(c.pointBase, state.pointCount - 1);
            vm_sgmt3[getVMSegmentCount()].first = c.pointBase;
            state.pointCount = c.pointBase + 1;
        }
        const int slot = getVMSegmentCount();
        const int points = state.pointCount;
        ASSERT_EQ(feed({pat(100, 90)}), 0);
        const int copied[] = {0, 4, 14};
        EXPECT_EQ(state.pointCount, points + copied[c.copies]);
        EXPECT_EQ(getVMSegmentCount(), slot + c.copies);  // with none, a segment reopens in the slot
        EXPECT_LT(state.pointCount, 100000);
        EXPECT_EQ(open().count, 1);
    }
}

TEST_F(Patterns, AHostWithoutBlockBuffersGetsTheSameCopy) {
    std::vector<Point> want;
    for (int nth : {0, 1, 4, 5}) {  // 0: no fault; 1..4 the records; 5 the line types
        SCOPED_TRACE(nth);
        SetUp();
        recordTemplate();
        ASSERT_EQ(feed({plain(100, 100)}), 0);
        if (nth != 0) standin::failAt(standin::Fault::blockAlloc, nth, 0);
        ASSERT_EQ(feed({pat(100, 90)}), 0);
        ASSERT_EQ(getVMSegmentCount(), 3);
        EXPECT_EQ(segmentAt(2).count, 4);
        EXPECT_EQ(segmentAt(2).type, 6);
        EXPECT_EQ(segmentAt(2).first, 6);
        if (nth == 0) want = pointsOf(2);
        EXPECT_EQ(pointsOf(2), want);
    }
}

// A copy whose mapped points have no float is not stored: the copies before it
// stay, that one is counted nowhere, and the design is reported as too large.
TEST_F(Patterns, ACopyBeyondTheFloatRangeEndsThePlacement) {
    struct Case {
        const char* behaviour;
        Point second;  // the second segment's last point, set in place
        int code;
    } cases[] = {
        {"mapped within the range", {0.49f * FLT_MAX, 3}, 0},
        {"x mapped beyond the range", {0.51f * FLT_MAX, 3}, -1},
        {"y mapped beyond the range", {5, -0.51f * FLT_MAX}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        // Pattern 1 over segments 1 and 2, R = (0, 0), S = (10, 0); then a
        // segment of its own below the anchor's, which the placement replaces.
        ASSERT_EQ(feed({plain(0, 0), function(16, 0), pat(10, 0), plain(0, 0), plain(5, 0), kBreak, plain(10, 0),
                        plain(5, 3), pat(999, 999), function(17, 0), plain(100, 100), kBreak}),
                  0);
        vm_xcoord[4] = c.second.x;
        vm_ycoord[4] = c.second.y;
        const int points = state.pointCount;
        standin::clearCalls();
        // Three points, scale 2, turned by a half: (x, y) goes to (50 - 2x, 50 - 2y).
        EXPECT_EQ(feed({plain(50, 50), corner(50, 70), pat(40, 50)}), c.code);
        const auto errors = standin::callsNamed("error");
        ASSERT_EQ(errors.size(), c.code == 0 ? 0u : 1u);
        if (c.code != 0) {
            EXPECT_EQ(errors[0].ints, (std::vector<long long>{2005, 50, 5, 100000, 0}));
        }
        // The anchor stays; the copies fill slots 4 on, and a segment opens above them.
        const int copies = c.code == 0 ? 2 : 1;
        EXPECT_EQ(state.pointCount, points + 1 + 2 * copies);
        EXPECT_EQ(getVMSegmentCount(), 4 + copies);
        expectNear(pointsOf(4), {{50, 50}, {40, 50}});
        EXPECT_EQ(open().count, 1);
        for (int i = 0; i < state.pointCount; ++i) {
            EXPECT_TRUE(std::isfinite(pointAt(i).x) && std::isfinite(pointAt(i).y)) << "point " << i;
            EXPECT_LE(std::fabs(pointAt(i).x), FLT_MAX);
        }
    }
}

// Each three-point placement anchored on the last point of the copy before it
// scales by that point's distance: the copies grow about 30000 times a time.
std::vector<Record> compoundingPlacements(int placements) {
    std::vector<Record> recs = {plain(0, 0),     function(16, 0), pat(1, 0),       plain(0, 0), plain(30000, 0),
                                pat(5, 5),       function(17, 0), plain(100, 100), plain(200, 200)};
    for (int i = 0; i < placements; ++i) {
        recs.push_back(corner(7, 7));
        recs.push_back(pat(0, -30000));
    }
    return recs;
}

class PatternFiles : public ConvertTest {};

// A design within the float range is normalised into the working area; one
// whose next point would pass it fails with error 2005, whichever step would
// have stored that point, and nothing is saved.
TEST_F(PatternFiles, DesignsPastTheFloatRangeFailTheConversion) {
    // The column bends at the corner point: its rung is fitted on an arc.
    const std::vector<Record> bentColumn = {column(4352, -26657), corner(0, -10274), plain(4128, 0)};
    struct Case {
        const char* behaviour;
        int placements;
        std::vector<Record> then;
        bool fits;
    } cases[] = {
        {"eight placements reach about 3e38, still floats", 8, {}, true},
        {"a ninth copy would pass the float range", 9, {}, false},
        {"a column bent after a copy near the origin", 1, bentColumn, true},
        {"a column bent after a copy near 3e38 fits its rung past the range", 8, bentColumn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        std::filesystem::remove(output);
        std::vector<Record> recs = compoundingPlacements(c.placements);
        recs.insert(recs.end(), c.then.begin(), c.then.end());
        const int result = convert(recs, true);
        EXPECT_EQ(standin::callsNamed("statlnPleaseWait").size(), 2u);  // the end steps ran
        if (c.fits) {
            ASSERT_EQ(result, 0);
            EXPECT_TRUE(standin::callsNamed("error").empty());
            const int last = getVMSegmentCount() - 1;
            for (int i = 0; i < vm_sgmt3[last].first + vm_sgmt1[last].count; ++i) {
                EXPECT_TRUE(pointAt(i).x >= 0 && pointAt(i).x <= 636 && pointAt(i).y >= 0 && pointAt(i).y <= 389)
                    << "point " << i << " " << pointAt(i);
            }
            EXPECT_FALSE(readFile(output).empty());
        } else {
            EXPECT_EQ(result, -1);
            const auto errors = standin::callsNamed("error");
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].ints, (std::vector<long long>{2005, 50, 5, 100000, 0}));
            EXPECT_TRUE(standin::callsNamed("savzix").empty());
            EXPECT_FALSE(std::filesystem::exists(output));
        }
    }
}

TEST_F(Patterns, NullPointersChangeNothing) {
    recordTemplate();
    std::int32_t points = state.pointCount;
    EXPECT_EQ(copyMarkedSegments(nullptr, &points), -1);
    EXPECT_EQ(copyMarkedSegments(&pattern, nullptr), -1);
    handlePatternPoint(nullptr, &state);
    handlePatternPoint(&pattern, nullptr);
    EXPECT_EQ(points, state.pointCount);
    EXPECT_EQ(getVMSegmentCount(), 1);
}

}  // namespace
