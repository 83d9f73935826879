// Stitch dispatch, run and default segments, corner marks and the point
// limits, fed through the record step one record at a time.
#include "support/fixture.h"

namespace {

using namespace cndtest;

class Stitches : public ReaderTest {};

TEST_F(Stitches, PlainPointsBuildOneDefaultSegment) {
    ASSERT_EQ(feed({plain(0, 0), plain(10, 0), plain(20, -5)}), 0);
    EXPECT_EQ(getVMSegmentCount(), 0);  // the first record reused the empty segment 0
    const SegmentView s = open();
    EXPECT_EQ(s.type, 6);
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.first, 0);
    EXPECT_EQ(pointsOf(0), (std::vector<Point>{{0, 0}, {10, 0}, {20, -5}}));
    EXPECT_EQ(state.lastKind, 1);
}

TEST_F(Stitches, WithdrawnPointChangesNothingElse) {
    ASSERT_EQ(feed({plain(0, 0)}), 0);
    pattern.threePoint = 1;
    ASSERT_EQ(feed({stitch(0, 50, 50)}), 0);
    EXPECT_EQ(state.pointCount, 1);
    EXPECT_EQ(state.lastKind, 1);
    EXPECT_EQ(pattern.threePoint, 1);
    EXPECT_EQ(open().count, 1);
}

TEST_F(Stitches, KindsWithoutHandlerKeepTheirPointUncounted) {
    for (int kind : {5, 6}) {
        SCOPED_TRACE(kind);
        SetUp();
        ASSERT_EQ(feed({plain(0, 0)}), 0);
        pattern.threePoint = 1;
        ASSERT_EQ(feed({stitch(kind, 7, 7)}), 0);
        EXPECT_EQ(state.pointCount, 2);
        EXPECT_EQ(open().count, 1);
        EXPECT_EQ(pattern.threePoint, 0);
        EXPECT_EQ(state.lastKind, kind);
    }
}

TEST_F(Stitches, CornerPointInARunSegmentIsPlain) {
    state.runFlag = 1;  // the first record then opens a run segment
    ASSERT_EQ(feed({plain(0, 0), corner(10, 0)}), 0);
    EXPECT_EQ(open().type, 9);
    EXPECT_EQ(open().count, 2);
    EXPECT_EQ(state.lastKind, 1);
    EXPECT_EQ(state.cornerMarkCount, 0);
}

TEST_F(Stitches, ThePlainPointAfter3996StartsANewSegment) {
    std::vector<Record> recs;
    for (int i = 0; i < 3997; ++i) recs.push_back(plain(i, 0));
    ASSERT_EQ(feed(recs), 0);
    EXPECT_EQ(getVMSegmentCount(), 1);
    EXPECT_EQ(segmentAt(0).count, 3996);
    const SegmentView s = open();
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.first, 3996);
    EXPECT_EQ(pointAt(3996), (Point{3996, 0}));
}

TEST_F(Stitches, SingleCornerMarkSetsTheRunStitchLength) {
    struct Case {
        int markX;
        int newfd, runStitchLength;
    } cases[] = {{600, 100, 100}, {1800, 300, 44}, {0, 38, 38}, {3, 38, 38}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markX);
        SetUp();
        ASSERT_EQ(feed({plain(0, 0), corner(c.markX, 0)}), 0);
        EXPECT_EQ(state.cornerMarkCount, 1);
        EXPECT_EQ(open().count, 2);  // restarted at the point before the mark
        ASSERT_EQ(feed({plain(5000, 0)}), 0);
        EXPECT_EQ(newfd, c.newfd);
        const SegmentView s = open();
        EXPECT_EQ(s.runStitchLength, c.runStitchLength);
        EXPECT_EQ(s.cornerMark, 0);
        EXPECT_EQ(pointsOf(getVMSegmentCount()), (std::vector<Point>{{0, 0}, {5000, 0}}));
        EXPECT_EQ(state.pointCount, 2);
    }
}

TEST_F(Stitches, EvenCornerMarksStayAndTheNextSegmentStartsAtTheLast) {
    ASSERT_EQ(feed({plain(0, 0), plain(10, 0), corner(20, 0), corner(30, 0), plain(40, 0)}), 0);
    ASSERT_EQ(getVMSegmentCount(), 2);
    EXPECT_EQ(pointsOf(1), (std::vector<Point>{{10, 0}, {20, 0}, {30, 0}}));
    EXPECT_EQ(segmentAt(1).cornerMark, 1);
    EXPECT_EQ(pointsOf(2), (std::vector<Point>{{30, 0}, {40, 0}}));
    EXPECT_EQ(state.cornerMarkCount, 0);
}

TEST_F(Stitches, AnOddLastCornerMarkIsReplacedByThePlainPoint) {
    ASSERT_EQ(feed({plain(0, 0), plain(10, 0), corner(20, 0), corner(30, 0), corner(35, 0), plain(40, 0)}), 0);
    ASSERT_EQ(getVMSegmentCount(), 2);
    EXPECT_EQ(pointsOf(1), (std::vector<Point>{{10, 0}, {20, 0}, {30, 0}}));
    EXPECT_EQ(pointsOf(2), (std::vector<Point>{{30, 0}, {40, 0}}));
    EXPECT_EQ(state.pointCount, 5);
}

TEST_F(Stitches, CornerMarkAsPointZeroLeavesThePlainPointAlone) {
    ASSERT_EQ(feed({corner(5, 5)}), 0);
    EXPECT_EQ(open().count, 0);
    ASSERT_EQ(feed({plain(10, 10)}), 0);
    EXPECT_EQ(newfd, 38);
    EXPECT_EQ(pointsOf(0), (std::vector<Point>{{10, 10}}));
    EXPECT_EQ(state.pointCount, 1);
}

// An uncounted kind-5 point between the mark at point 0 and the plain point
// gives the mark a point after it: the mark rule runs as for any mark, with
// the kind-5 point taking the place of the point before the mark.
TEST_F(Stitches, KindFivePointAfterACornerMarkAtPointZeroIsMeasuredAndReplaced) {
    ASSERT_EQ(feed({corner(0, 0), stitch(5, 60, 0), plain(100, 0)}), 0);
    EXPECT_EQ(newfd, 10);  // a sixth of the mark's distance to the kind-5 point
    EXPECT_EQ(getVMSegmentCount(), 0);
    const SegmentView s = open();
    EXPECT_EQ(s.runStitchLength, 10);
    EXPECT_EQ(s.cornerMark, 0);
    EXPECT_EQ(pointsOf(0), (std::vector<Point>{{0, 0}, {100, 0}}));
    EXPECT_EQ(state.pointCount, 2);
    EXPECT_EQ(state.cornerMarkCount, 0);
}

TEST_F(Stitches, PlainPointAfterAnotherKindOfSegmentContinuesFromItsEnd) {
    struct Case {
        int pointsBefore, runFlag;
        int newType, newCount, newFirst;
    } cases[] = {{4, 0, 6, 2, 3}, {4, 1, 9, 2, 3}, {1, 0, 6, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointsBefore);
        SetUp();
        std::vector<Record> recs;
        for (int i = 0; i < c.pointsBefore; ++i) recs.push_back(plain(i, 0));
        ASSERT_EQ(feed(recs), 0);
        vm_sgmt1[0].type = 11;  // stands for a column
        state.runFlag = c.runFlag;
        ASSERT_EQ(feed({plain(100, 0)}), 0);
        const SegmentView s = open();
        EXPECT_EQ(s.type, c.newType);
        EXPECT_EQ(s.count, c.newCount);
        EXPECT_EQ(s.first, c.newFirst);
    }
}

TEST_F(Stitches, PointLimitsStopBeforeTheRecordIsStored) {
    ASSERT_EQ(feed({plain(0, 0)}), 0);
    vm_sgmt1[0].count = 3998;
    ASSERT_EQ(feed({stitch(5, 1, 0)}), 0);  // 3999 + 1 is still below the limit
    vm_sgmt1[0].count = 3999;
    state.breakPending = 1;
    const std::int32_t before = state.pointCount;
    EXPECT_EQ(feed({plain(2, 0)}), -1);
    EXPECT_EQ(state.pointCount, before);
    auto errors = standin::callsNamed("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ints, (std::vector<long long>{2004, 50, 5, 4000, 0}));
    EXPECT_FALSE(errors[0].hasText);

    SetUp();
    state.pointCount = 99998;
    EXPECT_EQ(feed({stitch(5, 0, 0)}), 0);
    EXPECT_EQ(feed({stitch(0, 0, 0)}), -1);
    errors = standin::callsNamed("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ints, (std::vector<long long>{2005, 50, 5, 100000, 0}));
}

}  // namespace

namespace {

using namespace cndtest;

// A stitch record that hits a limit has still flushed the offsets and moved
// the run countdown on: both come before the limit tests.
class RecordStepOrder : public ReaderTest {};

TEST_F(RecordStepOrder, FlushAndCountdownComeBeforeTheLimits) {
    gnoffset = 0;
    ASSERT_EQ(feed({plain(0, 0), function(24, 0, 2 * 128 + 1)}), 0);
    state.runCountdown = 3;
    vm_sgmt1[getVMSegmentCount()].count = 3999;
    EXPECT_EQ(feed({plain(1, 1)}), -1);
    EXPECT_EQ(gnoffset, 2);
    EXPECT_EQ(state.runCountdown, 4);
}

// Offsets collected just before a column point are part of the settings its
// segment stores: the flush comes before the point's handler.
TEST_F(RecordStepOrder, CollectedOffsetsReachTheSettingsAColumnPointStores) {
    ASSERT_EQ(feed({functionBytes(26, 19, 1), plain(0, 0), column(0, 20)}), 0);
    ASSERT_EQ(open().type, 14);
    gnoffset = 0;
    ASSERT_EQ(feed({functionBytes(24, 2, 1)}), 0);
    standin::clearCalls();
    ASSERT_EQ(feed({column(10, 0)}), 0);
    const auto stores = standin::callsNamed("tatstore");
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0].settings.gnoffset, 2);
    EXPECT_EQ(std::vector<int>(stores[0].settings.goffset, stores[0].settings.goffset + 2),
              (std::vector<int>{100, 50}));
}

}  // namespace
