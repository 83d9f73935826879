// Function records one at a time: what each code and sub-code changes, seen
// against a whole snapshot of the state it may touch, so that any other
// change fails the test as well.
#include <set>

#include "cnd/fillsettings.h"
#include "cnd/functions.h"
#include "support/fixture.h"
#include "support/snapshot.h"

namespace {

using namespace cndtest;

// A default segment 0 of three points, no break pending, and settings that
// differ from every value a record under test gives them.
class FunctionCodes : public ReaderTest {
protected:
    // Loops call this again for each case, so one record's effects cannot leak into the next. The
    // three points are decoded before the values below are set, so decoding them cannot alter
    // those values.
    void SetUp() override {
        ReaderTest::SetUp();
        ASSERT_EQ(feed({plain(0, 0), plain(10, 0), plain(20, 0)}), 0);
        gstlength = 40;
        // Equal to gstlength, so a record that changes only one of the two lengths shows: 20.1
        // must leave savedLength at 40, while 7.20 must move both to 30.
        state.savedLength = 40;
        wcol = -1;
        // Entry i holds 100 + i, so wcol alone tells which entry was read: a colour step to 2 must
        // give 102.
        for (int i = 0; i < 10; ++i) u.colourTable[i] = static_cast<std::int16_t>(100 + i);
        ggroup = 4;
        gnoffset = 3;
        // The filler 9 is none of the preset values 0, 75, 50 and 25, so an offset that function
        // 7.3 failed to write would stand out.
        for (std::uint8_t& g : goffset) g = 9;
        // Neither 0 nor 2, the two values that setting 7 of function 26 writes, so switching the
        // underlay off is as visible as switching it on.
        gundtype = gundline = 5;
        pattern.range1First = 2;  // half-recorded ranges
        pattern.range2First = 5;
    }
};

// The "first" and "count" pairs tell two ways of opening a segment apart. Functions 6, 7 and 9
// begin behind the points at index 0 to 2, so first is 3 and count 0. Functions 12 and 20.0 reuse
// the last point, so first is 2 and count 1. Where ggroup steps to 5, the segment still carries 4,
// so the group must be stamped before the step.
TEST_F(FunctionCodes, EachCodeChangesExactlyWhatItShould) {
    // The function-7 fills and function-12/20 restarts open segment 1 after
    // the three points; the close stamps the group as it was (4).
    const Changes newFill = {{"segment", 1}, {"type", 16}, {"count", 0}, {"first", 3}, {"group", 4}};
    // Takes the first list by value, so newFill stays as it is and can be reused by several cases.
    auto with = [](Changes a, const Changes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* behaviour;
        // The third argument of function() is the record's value, and several codes scale it.
        // Lengths and pull are divided by ten and truncated: 105 gives 10, 385 gives 38. Density
        // has 30 taken off: 130 gives 100 and 0 gives -30. Caps apply after the division, so 2600
        // becomes 260 and then 121; narrowed to a byte first, 260 would turn into 4 and slip under
        // the cap.
        Record rec;
        // Holds the fields that must differ from the state before the record; an empty list
        // demands that the record leaves the whole snapshot alone.
        Changes changes;
    } cases[] = {
        {"6 opens a run segment and starts the countdown", function(6),
         {{"segment", 1}, {"type", 9}, {"count", 0}, {"first", 3}, {"group", 4}, {"runFlag", 1}, {"runCountdown", 1},
          {"ggroup", 5}}},
        {"9 opens a run segment without countdown", function(9),
         {{"segment", 1}, {"type", 9}, {"count", 0}, {"first", 3}, {"group", 4}, {"runFlag", 1}, {"ggroup", 5}}},
        {"10 in a type-6 segment changes nothing", function(10), {}},
        {"12 opens a type-8 segment at the last point", function(12),
         {{"segment", 1}, {"type", 8}, {"count", 1}, {"first", 2}, {"group", 4}, {"defaultType", 8}, {"ggroup", 5}}},
        {"11 outside a fill only keeps the break", function(11), {{"breakPending", 1}}},
        {"13 changes colour and group", function(13, 0),
         {{"breakPending", 1}, {"wcolor", 2}, {"wcol", 102}, {"ggroup", 5}}},
        {"45 changes colour and group", function(45, 7),
         {{"breakPending", 1}, {"wcolor", 2}, {"wcol", 102}, {"ggroup", 5}}},
        {"13.7 flags the segment and steps the group", function(13, 7),
         {{"breakPending", 1}, {"flags", 2}, {"ggroup", 5}}},
        {"16.0 arms pattern 1 and forgets its range", function(16, 0),
         {{"breakPending", 1}, {"pair1State", 1}, {"range1First", -1}}},
        {"16.1 arms pattern 2 and forgets its range", function(16, 1),
         {{"breakPending", 1}, {"pair2State", 1}, {"range2First", -1}}},
        {"16.2 only keeps the break", function(16, 2), {{"breakPending", 1}}},
        {"17.0 selects pattern 1", function(17, 0), {{"breakPending", 1}, {"patternPair", 1}}},
        {"17.1 selects pattern 2", function(17, 1), {{"breakPending", 1}, {"patternPair", 2}}},
        {"17.255 only keeps the break", function(17, 255), {{"breakPending", 1}}},
        {"19.0 sets the density", function(19, 0, 130), {{"newdens", 100}}},
        {"19.0 density may go negative", function(19, 0, 0), {{"newdens", -30}}},
        {"19.1 changes nothing", function(19, 1, 130), {}},
        {"20.0 caps the run stitch length at 50 in a new segment", function(20, 0, 3800),
         {{"segment", 1}, {"count", 1}, {"first", 2}, {"group", 4}, {"runStitchLength", 50}, {"newfd", 50}}},
        {"20.0 with the current length changes nothing", function(20, 0, 385), {}},
        {"20.0 with a length of 0 starts a segment too", function(20, 0, 5),
         {{"segment", 1}, {"count", 1}, {"first", 2}, {"group", 4}, {"runStitchLength", 0}, {"newfd", 0}}},
        {"20.1 sets the fill stitch length", function(20, 1, 1000), {{"gstlength", 100}}},
        {"20.1 caps it at 121", function(20, 1, 2000), {{"gstlength", 121}}},
        {"20.1 caps before the byte narrows", function(20, 1, 2600), {{"gstlength", 121}}},
        {"20.1 has no fallback below 25", function(20, 1, 240), {{"gstlength", 24}}},
        {"20.2 changes nothing", function(20, 2, 1000), {}},
        {"24 collects a pair without flushing", functionBytes(24, 2, 1), {{"offsetCount", 2}}},
        {"26 7.1 switches the underlay on", functionBytes(26, 7, 1), {{"gundtype", 2}, {"gundline", 2}}},
        {"26 7.0 switches it off", functionBytes(26, 7, 0), {{"gundtype", 0}, {"gundline", 0}}},
        {"26 7.2 changes nothing", functionBytes(26, 7, 2), {}},
        {"26 16.0 chooses underlay 1, 0", functionBytes(26, 16, 0), {{"underlayTypeSetting", 1}, {"underlayLineSetting", 0}}},
        {"26 16.2 chooses underlay 2, 1", functionBytes(26, 16, 2), {{"underlayTypeSetting", 2}, {"underlayLineSetting", 1}}},
        {"26 16.3 changes nothing", functionBytes(26, 16, 3), {}},
        {"26 19.1 chooses column variant 1", functionBytes(26, 19, 1), {{"breakPending", 1}, {"columnVariant", 1}}},
        {"26 19.5 only keeps the break", functionBytes(26, 19, 5), {{"breakPending", 1}}},
        {"26 with another setting changes nothing", functionBytes(26, 8, 1), {}},
        {"29 puts an origin stitch in a new run segment", function(29),
         {{"breakPending", 1}, {"segment", 1}, {"type", 9}, {"count", 1}, {"first", 3}, {"group", 4},
          {"pointCount", 4}}},
        {"32.9 sets the pull", function(32, 9, 105), {{"breakPending", 1}, {"gpull", 10}}},
        {"32.9 takes the largest value", function(32, 9, 32895), {{"breakPending", 1}, {"gpull", 3289}}},
        {"32.8 only keeps the break", function(32, 8, 105), {{"breakPending", 1}}},
        {"7.20 sets and keeps the fill stitch length", function(7, 20, 300),
         with(newFill, {{"gstlength", 30}, {"savedLength", 30}})},
        {"7.3 sets the four-offset preset and fill density", function(7, 3, 130),
         with(newFill, {{"gnoffset", 4}, {"goffset0", 0}, {"goffset1", 75}, {"goffset2", 50}, {"goffset3", 25},
                        {"fillParameter", 100}})},
        {"7.21 opens a fill only", function(7, 21, 130), newFill},
        {"7.0 opens a fill only", function(7, 0, 130), newFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        // A known zero makes the countdown of 1 that function 6 starts a real change, and shows
        // that function 9 starts none.
        state.runCountdown = 0;
        // The expectation is built from a snapshot taken before the feed; taken afterwards, it
        // would already contain the record's own effects.
        const Snapshot want = changed(snapshot(pattern, state), c.changes);
        ASSERT_EQ(feed({c.rec}), 0);
        EXPECT_EQ(differences(want, snapshot(pattern, state)), "");
    }
}

// Function 10 in a segment that already is type 6 returns before anything
// is reset: a run flag and countdown left on stay on, only the break goes.
TEST_F(FunctionCodes, TenInATypeSixSegmentKeepsTheRunFlagAndClearsOnlyTheBreak) {
    state.runFlag = 1;
    // Neither 0 nor the 1 that function 6 writes, so both a reset and a restart of the countdown
    // would show.
    state.runCountdown = 3;
    state.breakPending = 1;
    const Snapshot want = changed(snapshot(pattern, state), {{"breakPending", 0}});
    ASSERT_EQ(feed({function(10)}), 0);
    EXPECT_EQ(differences(want, snapshot(pattern, state)), "");
}

TEST_F(FunctionCodes, CodesWithoutEffectOnlySetOrClearTheBreak) {
    // These codes have their own cases in EachCodeChangesExactlyWhatItShould. A code that gains an
    // effect has to be added here and given a case there, or the loop below fails on it.
    const std::set<int> acting = {6, 7, 9, 10, 11, 12, 13, 16, 17, 19, 20, 24, 26, 29, 32, 45};
    // With no break pending at the start, these codes must raise breakPending to 1, and the
    // remaining codes of the loop must end with 0.
    const std::set<int> keepBreak = {18, 22, 30, 34, 39, 46};
    for (int code = 0; code < 256; ++code) {
        if (acting.count(code)) continue;
        SCOPED_TRACE(code);
        SetUp();
        const Snapshot want = changed(snapshot(pattern, state), {{"breakPending", keepBreak.count(code) ? 1 : 0}});
        // The sub-code and value are not zero, so a code that wrongly used its arguments would
        // have something to store.
        ASSERT_EQ(feed({function(code, 9, 1234)}), 0);
        EXPECT_EQ(differences(want, snapshot(pattern, state)), "");
    }
}

TEST_F(FunctionCodes, ColoursWrapAfterNineAndGroupsAfter255) {
    // Nine is the last colour: the step goes to 1, not to 10 or 0, and wcol follows as entry 1,
    // which is 101.
    wcolor = 9;
    ggroup = 255;
    ASSERT_EQ(feed({function(13, 1)}), 0);
    EXPECT_EQ(wcolor, 1);
    EXPECT_EQ(wcol, 101);
    EXPECT_EQ(ggroup, 0);
    // A colour the reset never leaves still indexes inside the table.
    wcolor = -5;
    ASSERT_EQ(feed({function(45)}), 0);
    EXPECT_GE(wcolor, 1);
    EXPECT_LE(wcolor, 9);
}

// One function-24 record collects two offsets, so two records make four. They reach gnoffset only
// when a different code arrives. Function 52 has no effect of its own, so what changes after it
// comes from the flush.
TEST_F(FunctionCodes, EveryCodeButTwentyFourFlushesCollectedOffsetsFirst) {
    ASSERT_EQ(feed({functionBytes(24, 2, 1), functionBytes(24, 0, 0)}), 0);
    EXPECT_EQ(gnoffset, 3);  // still collected, not flushed
    ASSERT_EQ(feed({function(52)}), 0);
    EXPECT_EQ(gnoffset, 4);
    // The flush must also empty the collection, or the next code would apply the same four offsets
    // again.
    EXPECT_EQ(state.offsetCount, 0);
    EXPECT_EQ(state.breakPending, 0);
}

TEST_F(FunctionCodes, NullArgumentsChangeNothing) {
    // A valid function-6 record, which would open a segment and set the run flag if a call went on
    // despite its one null argument.
    const Record rec = function(6);
    const Snapshot before = snapshot(pattern, state);
    EXPECT_EQ(decodeFunction(nullptr, &pattern, &state), -1);
    EXPECT_EQ(decodeFunction(rec.data(), nullptr, &state), -1);
    EXPECT_EQ(decodeFunction(rec.data(), &pattern, nullptr), -1);
    endShortRun(nullptr);
    decodeFillParameters(nullptr, &state);
    decodeFillParameters(rec.data(), nullptr);
    startFillSegment(nullptr);
    decodeSettingFunction(nullptr, &state);
    decodeSettingFunction(rec.data(), nullptr);
    addOffsetPair(nullptr, 1, 2);
    flushOffsets(nullptr);
    // One comparison at the end covers the whole series of calls, including those whose result is
    // not looked at.
    EXPECT_EQ(differences(before, snapshot(pattern, state)), "");
}

}  // namespace
