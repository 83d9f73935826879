// The reset of a conversion's state and the closing and opening of segments.
#include "cnd/segments.h"

#include <cstring>

#include "support/fixture.h"

namespace {

using namespace cndtest;

// A record's bytes, so that a comparison shows every byte that differs.
template <class R>
std::vector<int> bytesOf(const R& r) {
    // C++ allows an object of whatever type to be read through unsigned char, so one template
    // serves the four record structs. Held as ints, the bytes print as numbers when gtest reports
    // a mismatch.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&r);
    return std::vector<int>(b, b + sizeof r);
}

// Fills the four records of segment s with a byte pattern no write leaves.
void scribble(int s) {
    std::memset(&vm_sgmt1[s], 0xA5, sizeof(zixstc1));
    std::memset(&vm_sgmt2[s], 0xA5, sizeof(zixstc2));
    std::memset(&vm_sgmt3[s], 0xA5, sizeof(zixstc3));
    std::memset(&vm_sgmt4[s], 0xA5, sizeof(zixstc4));
}

// The records of a freshly opened segment: all zero but the given fields.
struct OpenedRecords {
    zixstc1 r1{};
    zixstc2 r2{};
    zixstc3 r3{};
    zixstc4 r4{};
};

void expectRecords(int s, const OpenedRecords& want) {
    EXPECT_EQ(bytesOf(vm_sgmt1[s]), bytesOf(want.r1));
    EXPECT_EQ(bytesOf(vm_sgmt2[s]), bytesOf(want.r2));
    EXPECT_EQ(bytesOf(vm_sgmt3[s]), bytesOf(want.r3));
    EXPECT_EQ(bytesOf(vm_sgmt4[s]), bytesOf(want.r4));
}

class StateReset : public HostTest {};

TEST_F(StateReset, EmptiesTheDesignAndOpensSegmentZero) {
    // Five segments, a length of 77 and settings unlike the expected results are planted first, so
    // a field the reset skipped would keep its old value and fail below.
    setVMSegmentCount(5);
    gstlength = 77;
    newfd = 5;
    ggroup = 9;
    wcolor = 4;
    CndPatternState pattern;
    CndReadState state;
    std::FILE* file = reinterpret_cast<std::FILE*>(&state);
    initCndState(&pattern, &state, &file);

    const auto del = standin::callsNamed("delXForm");
    ASSERT_EQ(del.size(), 1u);
    EXPECT_EQ(del[0].ints, (std::vector<long long>{0, 5}));
    EXPECT_EQ(getVMSegmentCount(), 0);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(state.breakPending, 1);
    EXPECT_EQ(state.defaultType, 6);
    EXPECT_EQ(state.savedLength, 77.0);
    EXPECT_EQ(state.underlayTypeSetting, 2);
    EXPECT_EQ(pattern.range1First, -1);
    EXPECT_EQ(pattern.range2Last, -1);
    EXPECT_EQ(newfd, 38);
    EXPECT_EQ(ggroup, 0);
    EXPECT_EQ(wcolor, 1);
    const SegmentView s = segmentAt(0);
    EXPECT_EQ(s.type, 6);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.colour, 1);
}

TEST_F(StateReset, SegmentZeroHoldsOnlyItsOpeningFields) {
    // Segment 0 is filled with 0xA5 before the reset, so a byte the reset fails to write shows up
    // as 165 instead of zero.
    scribble(0);
    CndPatternState pattern;
    CndReadState state;
    std::FILE* file = nullptr;
    initCndState(&pattern, &state, &file);
    OpenedRecords want;
    want.r1.type = 6;
    want.r1.colour = 1;
    expectRecords(0, want);  // the reset leaves refIndex and runStitchLength 0
}

TEST_F(StateReset, NoDelXFormOnAnEmptyDesignAndNothingOnNull) {
    CndPatternState pattern;
    CndReadState state;
    std::FILE* file = nullptr;
    initCndState(&pattern, &state, &file);
    EXPECT_TRUE(standin::callsNamed("delXForm").empty());
    standin::clearCalls();
    initCndState(&pattern, nullptr, &file);
    initCndState(nullptr, &state, &file);
    initCndState(&pattern, &state, nullptr);
    EXPECT_TRUE(standin::calls().empty());
}

class CloseSegment : public ReaderTest {
protected:
    // Makes the open segment hold `count` points of `type`, appended as new points.
    void fill(int type, int count, float x = 0, float y = 0) {
        // The open segment is the one at index getVMSegmentCount(), and its points start at
        // state.pointCount. After a retained three-point segment, for example, the next one gets
        // first 3. pointCount has to move with each point, since retained() passes it on as the
        // first point of the next segment.
        const int s = getVMSegmentCount();
        vm_sgmt1[s].type = static_cast<std::uint8_t>(type);
        vm_sgmt3[s].first = state.pointCount;
        for (int i = 0; i < count; ++i) {
            vm_xcoord[state.pointCount] = x + static_cast<float>(i);
            vm_ycoord[state.pointCount] = y;
            state.pointCount++;
        }
        vm_sgmt1[s].count = static_cast<std::int16_t>(count);
    }
    bool retained() {
        // closeSegment moves the count on by one when it keeps the segment and leaves it alone
        // when the slot is to be reused, so the count before and after tells the two apart.
        const int before = getVMSegmentCount();
        closeSegment(0, state.pointCount, 6, &state);
        return getVMSegmentCount() == before + 1;
    }
};

// The table brackets the smallest count that survives: four points for types 11, 14 and 16, six
// for 12 and 15, and one for 6, 9 and 200.
TEST_F(CloseSegment, MinimumPointsByType) {
    struct Case {
        int type, count;
        bool retained;
    } cases[] = {
        {6, 0, false}, {6, 1, true},   {8, 2, true},   {9, 1, true},   {9, 0, false},
        {11, 3, false}, {11, 4, true}, {14, 3, false}, {14, 4, true},  {16, 3, false},
        {16, 4, true}, {12, 5, false}, {12, 6, true},  {15, 5, false}, {15, 6, true},
        {7, 1, true},  {13, 1, true},  {200, 1, true}, {200, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " count " + std::to_string(c.count));
        SetUp();
        fill(c.type, c.count);
        EXPECT_EQ(retained(), c.retained);
    }
}

// The lone point is dropped when both its x and its y lie close to the previous segment's last
// point, here (102, 100). An offset of 0.04 on both axes counts as the same place, while 0.06 on
// one axis is enough to keep it, so the limit lies between them.
TEST_F(CloseSegment, LonePointOnThePreviousEndIsDropped) {
    struct Case {
        float dx, dy;
        bool retained;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {0.04f, 0.04f, false}, {0.06f, 0, true}, {0, 0.06f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        SetUp();
        fill(6, 3, 100, 100);  // last point (102, 100)
        ASSERT_TRUE(retained());
        fill(6, 1, 102 + c.dx, 100 + c.dy);
        EXPECT_EQ(retained(), c.retained);
    }
}

TEST_F(CloseSegment, SegmentZeroWithOnePointIsRetained) {
    fill(6, 1);
    EXPECT_TRUE(retained());
}

TEST_F(CloseSegment, SingleCornerMarkIsClearedThenJudgedByProximity) {
    // The points are (10, 10) and (11, 10), so the marked point at (11, 10) repeats the last one.
    // The mark does not save the segment: it is cleared and the segment is dropped.
    fill(6, 2, 10, 10);
    ASSERT_TRUE(retained());
    fill(6, 1, 11, 10);  // last point of the previous segment
    vm_sgmt3[1].cornerMark = 1;
    EXPECT_FALSE(retained());
    EXPECT_EQ(+vm_sgmt3[1].cornerMark, 0);

    SetUp();
    fill(6, 2);
    vm_sgmt3[0].cornerMark = 1;
    EXPECT_TRUE(retained());
    EXPECT_EQ(+vm_sgmt3[0].cornerMark, 1);  // two points: the mark stays
}

TEST_F(CloseSegment, OpensTheNextSegmentWithTheCurrentSettings) {
    fill(6, 2);
    newfd = 300;  // low byte 44
    ggroup = 3;
    wcolor = 7;
    state.cornerMarkCount = 2;
    vm_sgmt3[1].auxValue = 99;
    vm_sgmt3[1].cornerMark = 1;
    closeSegment(0, 17, 8, &state);
    const SegmentView s = segmentAt(1);
    EXPECT_EQ(s.type, 8);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.first, 17);
    EXPECT_EQ(s.runStitchLength, 44);
    EXPECT_EQ(s.group, 3);
    EXPECT_EQ(s.colour, 7);
    EXPECT_EQ(s.cornerMark, 0);
    EXPECT_EQ(+vm_sgmt3[1].auxValue, 0);
    EXPECT_EQ(+vm_sgmt4[1].refIndex, 0xFFFF);
    EXPECT_EQ(state.cornerMarkCount, 0);

    // Segment 1 still has no points, so the count stays at 1 and the same slot is opened again.
    // The first argument is now 1, which turns the requested type 8 into 9; with 0 above, 8 was
    // stored as given.
    closeSegment(1, 17, 8, &state);  // empty: reused, and a run segment
    EXPECT_EQ(getVMSegmentCount(), 1);
    EXPECT_EQ(segmentAt(1).type, 9);
}

TEST_F(CloseSegment, TheOpenedSlotHoldsOnlyItsOpeningFieldsAndTheClosedOneIsKept) {
    fill(6, 2);
    vm_sgmt1[0].flags = 2;
    vm_sgmt2[0].zCount = 7;
    // Copies of the closed segment's records are taken before the call, so a write landing in slot
    // 0 instead of slot 1 is caught by the byte comparison at the end.
    const zixstc1 closed1 = vm_sgmt1[0];
    const zixstc3 closed3 = vm_sgmt3[0];
    scribble(1);
    newfd = 300;  // low byte 44
    ggroup = 3;
    wcolor = 7;
    closeSegment(1, 17, 8, &state);
    ASSERT_EQ(getVMSegmentCount(), 1);
    OpenedRecords want;
    want.r1.type = 9;
    want.r1.group = 3;
    want.r1.colour = 7;
    want.r1.runStitchLength = 44;
    want.r3.first = 17;
    want.r4.refIndex = 0xFFFF;
    expectRecords(1, want);
    EXPECT_EQ(bytesOf(vm_sgmt1[0]), bytesOf(closed1));
    EXPECT_EQ(bytesOf(vm_sgmt3[0]), bytesOf(closed3));
    EXPECT_EQ(+vm_sgmt2[0].zCount, 7);
}

TEST_F(CloseSegment, NullStateChangesNothing) {
    fill(6, 2);
    standin::clearCalls();
    EXPECT_EQ(closeSegment(0, 0, 6, nullptr), -1);
    EXPECT_EQ(getVMSegmentCount(), 0);
    EXPECT_TRUE(standin::calls().empty());
}

}  // namespace
