// Fill, underlay and offset settings through the record step: offset presets,
// the fill stitch length and its fallback, the settings the host stores for a
// fill, underlay switching, and offset pairs with their flush.
#include "support/fixture.h"

namespace {

using namespace cndtest;

// Copies all eight entries as ints, so one comparison covers the whole table, and entries a record
// left alone are checked together with the ones it wrote.
std::vector<int> offsetTable() { return std::vector<int>(goffset, goffset + 8); }

class FillSettings : public ReaderTest {
protected:
    // Tests call this again for each case to start from a fresh reader. Two stitches go in first,
    // so there is an open segment with two points for the settings records to act on. No expected
    // table contains a 9 of its own, so a 9 in a result marks an entry that was not written.
    void SetUp() override {
        ReaderTest::SetUp();
        ASSERT_EQ(feed({plain(0, 0), plain(10, 0)}), 0);
        for (std::uint8_t& g : goffset) g = 9;
        gnoffset = 0;
    }
};

TEST_F(FillSettings, OffsetPresetsBySubCode) {
    struct Case {
        // The upper range repeats the lower one shifted by 10: 5 and 15 both give the five-entry
        // table. Sub-codes 2, 3 and 4 share the four-entry table.
        std::vector<int> subCodes;
        int n;
        std::vector<int> table;  // entries beyond n keep their 9
    } cases[] = {
        {{2, 3, 4, 12, 13, 14}, 4, {0, 75, 50, 25, 9, 9, 9, 9}},
        {{5, 15}, 5, {0, 80, 40, 40, 80, 9, 9, 9}},
        {{6, 16}, 6, {0, 83, 33, 50, 66, 16, 9, 9}},
        {{7, 17}, 7, {0, 85, 28, 57, 57, 28, 85, 9}},
        {{8, 18}, 8, {0, 87, 25, 62, 50, 37, 75, 12}},
    };
    for (const Case& c : cases) {
        for (int sub : c.subCodes) {
            SCOPED_TRACE(sub);
            SetUp();
            ASSERT_EQ(feed({function(7, sub, 130)}), 0);
            EXPECT_EQ(gnoffset, c.n);
            EXPECT_EQ(offsetTable(), c.table);
            EXPECT_EQ(state.fillParameter, 100);
        }
    }
    // Sub-codes outside both ranges open a fill and leave the preset alone.
    for (int sub : {0, 1, 9, 10, 11, 19, 21, 22, 255}) {
        SCOPED_TRACE(sub);
        SetUp();
        // Starts at something other than 100, so the 130 in the record would show if it were taken
        // as a parameter here, as it is with the presets.
        state.fillParameter = 7;
        ASSERT_EQ(feed({function(7, sub, 130)}), 0);
        EXPECT_EQ(open().type, 16);
        EXPECT_EQ(gnoffset, 0);
        EXPECT_EQ(offsetTable(), std::vector<int>(8, 9));
        EXPECT_EQ(state.fillParameter, 7);
    }
}

// The record's number is ten times the length: 300 gives 30. A length below 25 is replaced by
// savedLength, and one above 121 is cut to 121. The cut has to come before the value goes into a
// byte: 2600 gives 260, which would wrap to 4.
TEST_F(FillSettings, FillStitchLengthFallsBackToTheLastAccepted) {
    struct Case {
        const char* behaviour;
        std::vector<Record> recs;
        int gstlength, savedLength;
    } cases[] = {
        {"an accepted length is kept", {function(7, 20, 300)}, 30, 30},
        {"below 25 the kept one returns", {function(7, 20, 300), function(7, 20, 200)}, 30, 30},
        {"before any, the conversion's start value", {function(7, 20, 200)}, 40, 40},
        {"24 falls back, 25 is accepted", {function(7, 20, 249), function(7, 20, 250)}, 25, 25},
        {"capped at 121", {function(7, 20, 1300)}, 121, 121},
        {"capped before the byte narrows, not 4", {function(7, 20, 2600)}, 121, 121},
        {"function 20.1 is not kept", {function(20, 1, 500), function(7, 20, 100)}, 40, 40},
        {"function 20.1 leaves the kept one", {function(20, 1, 500)}, 50, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        // The host's length and the kept fallback start out equal, so the case that ends with 50
        // and 40 shows that function 20.1 changes the first and not the second.
        gstlength = 40;
        state.savedLength = 40;
        ASSERT_EQ(feed(c.recs), 0);
        EXPECT_EQ(gstlength, c.gstlength);
        EXPECT_EQ(state.savedLength, c.savedLength);
    }
}

TEST_F(FillSettings, EveryFillOpensAtThePointCountAndStopsAShortRun) {
    ASSERT_EQ(feed({function(6), plain(20, 0)}), 0);
    // Leftover values from an earlier column or fill. Starting from nonzero makes the zero sum
    // below show a reset by the fill opening.
    state.columnState = state.edgeCount = state.cornersTaken = state.edgeState = 3;
    // The countdown stands at 1 after function 6 and at 2 after one stitch, so the short run is
    // still under way when the fill opens.
    ASSERT_EQ(state.runCountdown, 2);
    ASSERT_EQ(feed({function(7, 21)}), 0);
    EXPECT_EQ(state.runCountdown, 0);
    EXPECT_EQ(state.breakPending, 0);
    EXPECT_EQ(state.columnState + state.edgeCount + state.cornersTaken + state.edgeState, 0);
    const SegmentView fill = open();
    EXPECT_EQ(fill.type, 16);
    EXPECT_EQ(fill.count, 0);
    EXPECT_EQ(fill.first, state.pointCount);
    // The run flag is kept: after the fill, segments are run segments again.
    EXPECT_EQ(state.runFlag, 1);
    ASSERT_EQ(feed({function(29)}), 0);
    EXPECT_EQ(open().type, 9);
}

TEST_F(FillSettings, TheHostStoresTheFillSettingsOnceOrTwice) {
    struct Case {
        int subCode, stores;
    } cases[] = {{20, 1}, {21, 1}, {3, 2}, {0, 2}, {22, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subCode);
        SetUp();
        standin::clearCalls();
        ASSERT_EQ(feed({function(7, c.subCode, 300)}), 0);
        const auto stores = standin::callsNamed("tatstore");
        ASSERT_EQ(stores.size(), static_cast<size_t>(c.stores));
        // The count is also the index of the open segment, so each store has to name the fill's
        // own slot and not the segment before it.
        for (const auto& call : stores) EXPECT_EQ(call.ints, (std::vector<long long>{getVMSegmentCount()}));
    }
}

TEST_F(FillSettings, CollectedOffsetsReachTheHostBeforeAPresetReplacesThem) {
    standin::clearCalls();
    // Two pairs make four entries in steps of 25: 2 gives 50, 1 gives 25 mirrored to 75, and the
    // zeros give 0 and 100. They must be flushed before the preset is written, or the preset would
    // overwrite them before the host had stored them.
    ASSERT_EQ(feed({functionBytes(24, 2, 1), functionBytes(24, 0, 0), function(7, 5, 130)}), 0);
    const auto stores = standin::callsNamed("tatstore");
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores[0].settings.gnoffset, 4);
    EXPECT_EQ(std::vector<int>(stores[0].settings.goffset, stores[0].settings.goffset + 4),
              (std::vector<int>{50, 75, 0, 100}));
    EXPECT_EQ(stores[1].settings.gnoffset, 5);
    EXPECT_EQ(std::vector<int>(stores[1].settings.goffset, stores[1].settings.goffset + 5),
              (std::vector<int>{0, 80, 40, 40, 80}));
}

// With n entries collected, a value v becomes v * 100 / n, rounded down and capped at 100, and the
// second value of each pair is then taken from 100. In the four-pair case 1 gives 12 and is stored
// as 88, while 2 stays 25. The scale depends on the final count, so it can't be applied until the
// pairs have ended.
TEST_F(FillSettings, OffsetPairsAreScaledClampedAndMirrored) {
    struct Case {
        const char* behaviour;
        std::vector<Record> pairs;
        int gnoffset;
        std::vector<int> table;
    } cases[] = {
        {"one pair", {functionBytes(24, 2, 1)}, 2, {100, 50, 9, 9, 9, 9, 9, 9}},
        {"clamped at 100", {functionBytes(24, 5, 1)}, 2, {100, 50, 9, 9, 9, 9, 9, 9}},
        {"zeros", {functionBytes(24, 0, 0)}, 2, {0, 100, 9, 9, 9, 9, 9, 9}},
        {"a full byte", {functionBytes(24, 255, 255)}, 2, {100, 0, 9, 9, 9, 9, 9, 9}},
        {"four pairs",
         {functionBytes(24, 0, 1), functionBytes(24, 2, 3), functionBytes(24, 4, 5), functionBytes(24, 6, 7)}, 8, {0, 88, 25, 63, 50, 38, 75, 13}},
        {"the fifth pair is dropped",
         {functionBytes(24, 0, 1), functionBytes(24, 2, 3), functionBytes(24, 4, 5), functionBytes(24, 6, 7), functionBytes(24, 8, 8)},
         8, {0, 88, 25, 63, 50, 38, 75, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        ASSERT_EQ(feed(c.pairs), 0);
        EXPECT_EQ(gnoffset, 0);  // nothing reaches the host while pairs come
        EXPECT_EQ(state.breakPending, 0);
        ASSERT_EQ(feed({plain(30, 0)}), 0);  // the next stitch record flushes them
        EXPECT_EQ(gnoffset, c.gnoffset);
        EXPECT_EQ(offsetTable(), c.table);
        EXPECT_EQ(state.offsetCount, 0);
        EXPECT_EQ(open().count, 3);  // and continues the segment
    }
}

// A pair needs two free entries out of eight. At 7 its second half would fall past the table, and
// at -2 both would fall before it. The count itself must stay as it was.
TEST_F(FillSettings, AnOffsetCountOutsideItsRangeWritesNothing) {
    for (int count : {-2, 7, 8, 100}) {
        SCOPED_TRACE(count);
        SetUp();
        state.offsetCount = count;
        ASSERT_EQ(feed({functionBytes(24, 1, 1)}), 0);
        EXPECT_EQ(state.offsetCount, count);
    }
}

// Value 16 selects the settings and value 7 switches them on or off. A selection is only
// remembered until the switch copies it to the host; switching off writes zero to both fields.
TEST_F(FillSettings, UnderlayFollowsTheChosenSettings) {
    struct Case {
        const char* behaviour;
        std::vector<Record> recs;
        int gundtype, gundline;
    } cases[] = {
        {"on before any choice", {functionBytes(26, 7, 1)}, 2, 2},
        {"on after choice 2", {functionBytes(26, 16, 2), functionBytes(26, 7, 1)}, 2, 1},
        {"on after choice 0", {functionBytes(26, 16, 0), functionBytes(26, 7, 1)}, 1, 0},
        {"a choice alone leaves the host", {functionBytes(26, 16, 0)}, 7, 7},
        {"off after on", {functionBytes(26, 16, 2), functionBytes(26, 7, 1), functionBytes(26, 7, 0)}, 0, 0},
        {"an unknown choice keeps the last", {functionBytes(26, 16, 0), functionBytes(26, 16, 9), functionBytes(26, 7, 1)}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        // 7 is not a value that a switch writes in these cases, so finding it afterwards means the
        // host's fields were left alone.
        gundtype = gundline = 7;
        ASSERT_EQ(feed(c.recs), 0);
        EXPECT_EQ(gundtype, c.gundtype);
        EXPECT_EQ(gundline, c.gundline);
    }
}

TEST_F(FillSettings, ColumnVariantStartsANewSegment) {
    // The 5 is not taken as a variant, so 1 stays. Both records together lead to a single new
    // segment at the next stitch.
    ASSERT_EQ(feed({functionBytes(26, 19, 1), functionBytes(26, 19, 5)}), 0);
    EXPECT_EQ(state.columnVariant, 1);
    ASSERT_EQ(feed({plain(30, 0)}), 0);
    EXPECT_EQ(getVMSegmentCount(), 1);
    ASSERT_EQ(feed({functionBytes(26, 19, 0), plain(40, 0)}), 0);
    EXPECT_EQ(state.columnVariant, 0);
    EXPECT_EQ(getVMSegmentCount(), 2);
}

}  // namespace
