// Removal of recorded pattern ranges: deleteSegments on its own, re-arming a
// pattern while the file is read, and the removal of both ranges at the end of
// whole conversions. Segments are told apart by their point counts.
#include "cnd/patternranges.h"
#include "support/designs.h"
#include "support/fixture.h"

namespace {

using namespace cndtest;

class DeleteSegments : public HostTest {
protected:
    // Segments 0..9, segment 9 open, marked by their index in all four records.
    void SetUp() override {
        HostTest::SetUp();
        for (int i = 0; i < 10; ++i) {
            vm_sgmt1[i].density = static_cast<std::uint16_t>(100 + i);
            vm_sgmt2[i].zStart = 200 + i;
            vm_sgmt3[i].first = 300 + i;
            vm_sgmt4[i].refIndex = static_cast<std::uint16_t>(400 + i);
        }
        setVMSegmentCount(9);
        standin::clearCalls();
    }
    // The index each slot 0..n-1 holds, checked to agree across the four arrays.
    std::vector<int> marks(int n) {
        std::vector<int> m;
        for (int s = 0; s < n; ++s) {
            const int i = vm_sgmt1[s].density - 100;
            EXPECT_EQ(vm_sgmt2[s].zStart - 200, i) << s;
            EXPECT_EQ(vm_sgmt3[s].first - 300, i) << s;
            EXPECT_EQ(vm_sgmt4[s].refIndex - 400, i) << s;
            m.push_back(i);
        }
        return m;
    }
};

TEST_F(DeleteSegments, MovesLaterSegmentsDownInAllFourArrays) {
    struct Case {
        const char* behaviour;
        int first, last, end;
        std::vector<int> slots;
        int count;
        std::vector<long long> delXForm;  // empty: not called
    } cases[] = {
        {"a middle range", 3, 5, 10, {0, 1, 2, 6, 7, 8, 9}, 6, {3, 5}},
        {"the last segment alone", 9, 9, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 8, {9, 9}},
        {"every segment", 0, 9, 10, {}, -1, {0, 9}},
        {"a first index below 0", -1, 2, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, {}},
        {"last before first", 5, 4, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, {}},
        {"last at the end", 3, 10, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, {}},
        {"an end past the open segment", 3, 5, 11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        deleteSegments(c.first, c.last, c.end);
        EXPECT_EQ(getVMSegmentCount(), c.count);
        EXPECT_EQ(marks(static_cast<int>(c.slots.size())), c.slots);
        const auto calls = standin::callsNamed("delXForm");
        if (c.delXForm.empty()) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].ints, c.delXForm);
        }
    }
}

TEST_F(DeleteSegments, AHostWithoutBlockBuffersStillGetsTheMove) {
    for (int nth = 1; nth <= 4; ++nth) {
        SCOPED_TRACE(nth);
        SetUp();
        standin::failAt(standin::Fault::blockAlloc, nth, 0);
        deleteSegments(3, 5, 10);
        EXPECT_EQ(marks(7), (std::vector<int>{0, 1, 2, 6, 7, 8, 9}));
    }
}

class RearmPattern : public ReaderTest {};

TEST_F(RearmPattern, RemovesTheRangeAndTheOtherRangeFollowsItsSegments) {
    struct Case {
        const char* behaviour;
        Designs design;
        int rearm;                 // 16's sub-code
        std::vector<int> closed;   // counts of the segments below the open one
        std::vector<int> other;    // counts of the other range's segments; empty: none recorded
    } cases[] = {
        {"the only range", Designs().segments({2}).recorded(0, {3, 4}).segments({5}), 0, {2}, {}},
        {"range 2 above range 1", Designs().segments({2}).recorded(0, {3}).segments({4}).recorded(1, {5, 6}).segments({7}),
         0, {2, 4, 5, 6}, {5, 6}},
        {"range 1 above range 2", Designs().segments({2}).recorded(1, {3}).segments({4}).recorded(0, {5, 6}).segments({7}),
         1, {2, 4, 5, 6}, {5, 6}},
        {"range 2 below range 1", Designs().segments({2}).recorded(1, {3}).segments({4}).recorded(0, {5, 6}).segments({7}),
         0, {2, 3, 4}, {3}},
        // Pattern 2 opened below, closed by the point after range 1's closing one.
        {"range 2 ending in range 1", Designs().segments({2}).arm(1).stitches(3).segments({4}).recorded(0, {5})
                                          .then({pat(0, 0)}).segments({7}),
         0, {2, 3, 4}, {3, 4}},
        {"range 1 wholly inside range 2", Designs().segments({2}).arm(1).stitches(3).segments({4}).recorded(0, {5})
                                              .segments({6}).then({pat(0, 0)}).segments({7}),
         1, {2}, {}},
        // Only its first index is recorded; it moves with its segment.
        {"range 2 half recorded above range 1", Designs().segments({2}).recorded(0, {3}).segments({4}).arm(1).stitches(5),
         0, {2, 4}, {5}},
        // Both armed: range 1's last segment is range 2's first.
        {"ranges sharing a segment", Designs().segments({2}).arm(0).then({function(16, 1)}).stitches(3).segments({4})
                                         .then({pat(0, 0), pat(0, 0)}).stitches(2).segments({5}).then({pat(0, 0)})
                                         .segments({7}),
         0, {2, 5}, {5}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        ASSERT_EQ(feed(c.design.recs), 0);
        const int open = getVMSegmentCount();
        const int openCount = vm_sgmt1[open].count;
        ASSERT_EQ(feed({function(16, c.rearm)}), 0);
        const int s = getVMSegmentCount();
        ASSERT_EQ(s, static_cast<int>(c.closed.size()));
        EXPECT_EQ(countsOf(0, s - 1), c.closed);
        EXPECT_EQ(vm_sgmt1[s].count, openCount);  // the open segment moved down whole
        const bool rearmed1 = c.rearm == 0;
        EXPECT_EQ(rearmed1 ? pattern.range1First : pattern.range2First, -1);
        EXPECT_EQ(rearmed1 ? pattern.range1Last : pattern.range2Last, -1);
        EXPECT_EQ(rearmed1 ? pattern.pair1State : pattern.pair2State, 1);
        const int first = rearmed1 ? pattern.range2First : pattern.range1First;
        const int last = rearmed1 ? pattern.range2Last : pattern.range1Last;
        if (c.other.empty()) {
            EXPECT_EQ(first, -1);
            EXPECT_EQ(last, -1);
        } else {
            EXPECT_LE(last < 0 ? first : last, s);  // slots above the open one hold stale records
            EXPECT_EQ(countsOf(first, last < 0 ? first : last), c.other);
        }
    }
}

// The range's last segment is still the open one when it is re-armed.
TEST_F(RearmPattern, ARangeReachingTheOpenSegmentLeavesAFreshOpenSegment) {
    struct Case {
        const char* behaviour;
        Designs design;
        std::vector<int> closed;
    } cases[] = {
        {"above other segments", Designs().segments({2}).recorded(0, {3, 4}), {2}},
        {"from segment 0", Designs().recorded(0, {3, 4}), {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        ASSERT_EQ(feed(c.design.recs), 0);
        ASSERT_EQ(pattern.range1Last, getVMSegmentCount());
        ASSERT_EQ(feed({function(16, 0)}), 0);
        const int s = getVMSegmentCount();
        ASSERT_EQ(s, static_cast<int>(c.closed.size()));
        EXPECT_EQ(countsOf(0, s - 1), c.closed);
        EXPECT_EQ(open().count, 0);
        EXPECT_EQ(open().first, state.pointCount);
        // The next stitch begins a segment of its own.
        ASSERT_EQ(feed({plain(-5, -5)}), 0);
        EXPECT_EQ(getVMSegmentCount(), s);
        EXPECT_EQ(pointsOf(s), (std::vector<Point>{{-5, -5}}));
    }
}

class EndRemoval : public ConvertTest {};

TEST_F(EndRemoval, ExactlyTheRecordedSegmentsLeaveTheDesign) {
    struct Case {
        const char* behaviour;
        Designs design;
        std::vector<int> kept;
    } cases[] = {
        {"one range", Designs().segments({2}).recorded(0, {3, 4}).segments({5}), {2, 5}},
        {"range 2 above range 1", Designs().segments({2}).recorded(0, {3}).segments({4}).recorded(1, {5, 6}).segments({7}),
         {2, 4, 7}},
        {"range 1 above range 2", Designs().segments({2}).recorded(1, {3}).segments({4}).recorded(0, {5, 6}).segments({7}),
         {2, 4, 7}},
        {"adjacent ranges", Designs().segments({2}).recorded(0, {3}).recorded(1, {4}).segments({5}), {2, 5}},
        {"ranges sharing a segment", Designs().segments({2}).arm(0).then({function(16, 1)}).stitches(3).segments({4})
                                         .then({pat(0, 0), pat(0, 0)}).stitches(2).segments({5}).then({pat(0, 0)})
                                         .segments({7}),
         {2, 7}},
        {"the same range recorded again", Designs().segments({2}).recorded(0, {3}).segments({4}).recorded(0, {5}).segments({6}),
         {2, 4, 6}},
        {"a range that is still open", Designs().segments({2}).arm(0).stitches(3), {2, 3}},
        {"a range ending in the last segment", Designs().segments({2}).recorded(0, {3, 4}), {2}},
        // Its last segment got no point, so the final close gave its slot up.
        {"a range ending past the last segment", Designs().segments({2}).arm(0).stitches(3).then({kBreak, pat(0, 0)}),
         {2}},
        {"a range that is the whole design", Designs().recorded(0, {3, 4}), {}},
        // Placed while its last segment is still open: the copy takes that slot.
        {"a copy placed in the range's open segment stays",
         Designs().then({function(17, 0)}).segments({2}).recorded(0, {3, 4}).then({pat(500, 500)}), {2, 3, 4}},
        {"stitches after a placement in the range's open segment stay",
         Designs().then({function(17, 0)}).segments({2}).recorded(0, {3}).then({pat(500, 500)}).stitches(4), {2, 3, 5}},
        {"a three-point copy over the range's last segment stays",
         Designs().segments({2}).recorded(0, {3, 4}).then({function(17, 0), corner(500, 700), pat(400, 500)}),
         {2, 3, 4}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        ASSERT_EQ(convert(c.design.recs), 0);
        const int n = getVMSegmentCount();  // the number of segments after a conversion
        EXPECT_EQ(countsOf(0, n - 1), c.kept);
    }
}

}  // namespace
