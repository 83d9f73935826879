// Function records in sequence with stitch records, through the record loop:
// short runs and their countdown, breaks that a later record cancels, the
// restart step after corner marks, dropped fills and origin stitches.
#include "support/fixture.h"

namespace {

using namespace cndtest;

class Sequences : public ReaderTest {};

// Stitches 10 apart along y = 0, starting at from * 10. Calls that go on with the next number give
// one unbroken path: plains(0, 2) ends at 10 and plains(2, 6) covers 20 to 70.
std::vector<Record> plains(int from, int n) {
    std::vector<Record> recs;
    for (int i = 0; i < n; ++i) recs.push_back(plain((from + i) * 10, 0));
    return recs;
}

// Joins record lists into one feed. The left list is taken by value because it is extended and
// returned. A braced list can't be an operand of +, which is why single records are wrapped in a
// vector at the calls.
std::vector<Record> operator+(std::vector<Record> a, const std::vector<Record>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The countdown counts stitch records, not stored points. In the withdrawn case two plain
// stitches, the withdrawn one and two more plain ones use up the five places but leave four
// points, and the third plain stitch after the withdrawal opens the default segment.
TEST_F(Sequences, AShortRunEndsAtTheSixthStitchRecord) {
    struct Case {
        const char* behaviour;
        std::vector<Record> afterRunStart;
        int runCount;      // points of the run segment
        int defaultCount;  // points of the open segment at the end
        int openType;
    } cases[] = {
        {"five run stitches, the sixth starts a default segment", plains(2, 6), 5, 1, 6},
        {"a function record does not advance the countdown",
         plains(2, 2) + std::vector<Record>{function(19, 0, 50), function(20, 0, 380)} + plains(4, 4), 5, 1, 6},
        {"a withdrawn point counts among the five", plains(2, 2) + std::vector<Record>{stitch(0, 1, 1)} + plains(4, 3),
         4, 1, 6},
        {"function 9 keeps the countdown going", plains(2, 2) + std::vector<Record>{function(9)} + plains(4, 4), 5, 1, 6},
        {"the seventh continues the default segment", plains(2, 7), 5, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        ASSERT_EQ(feed(plains(0, 2) + std::vector<Record>{function(6)} + c.afterRunStart), 0);
        // Segment 0 holds the two stitches before the run, 1 the short run and 2 the default
        // segment after it. More than that would mean a function record in between had split the
        // run.
        ASSERT_EQ(getVMSegmentCount(), 2);
        EXPECT_EQ(segmentAt(1).type, 9);
        EXPECT_EQ(segmentAt(1).count, c.runCount);
        const SegmentView s = open();
        EXPECT_EQ(s.type, c.openType);
        EXPECT_EQ(s.count, c.defaultCount);
        EXPECT_EQ(s.first, segmentAt(1).first + c.runCount);  // no point shared with the run
        EXPECT_EQ(state.runFlag, 0);
        EXPECT_EQ(state.defaultType, 6);
        EXPECT_EQ(state.runCountdown, 0);
    }
}

// The end of the short run is the segment break a colour change left
// pending: the sixth record opens one segment, not a second one over it.
TEST_F(Sequences, ABreakPendingAtTheSixthRecordIsTakenByTheEndOfTheShortRun) {
    ASSERT_EQ(feed(plains(0, 2) + std::vector<Record>{function(6)} + plains(2, 5) + std::vector<Record>{function(13)}),
              0);
    // The break has to be waiting here, or the sixth stitch would test nothing but the ordinary
    // end of a short run.
    ASSERT_EQ(state.breakPending, 1);
    // Forgets the segments opened so far, so the single initk call below belongs to the sixth
    // stitch.
    standin::clearCalls();
    ASSERT_EQ(feed(plains(7, 1)), 0);
    EXPECT_EQ(standin::callsNamed("initk").size(), 1u);
    EXPECT_EQ(state.breakPending, 0);
    ASSERT_EQ(getVMSegmentCount(), 2);
    EXPECT_EQ(segmentAt(1).type, 9);
    EXPECT_EQ(segmentAt(1).count, 5);
    EXPECT_EQ(segmentAt(1).colour, 1);
    EXPECT_EQ(open().type, 6);
    EXPECT_EQ(open().colour, 2);
    EXPECT_EQ(pointsOf(2), (std::vector<Point>{{70, 0}}));
}

// Eight stitches go well past the sixth, where a short run would have ended. Function 6 starts no
// countdown when a run segment is already open, so the run that function 9 began stays unlimited.
TEST_F(Sequences, RunsWithoutCountdownKeepEveryStitch) {
    struct Case {
        const char* behaviour;
        std::vector<Record> recs;
        int segments, runCount;
    } cases[] = {
        {"function 9", plains(0, 2) + std::vector<Record>{function(9)} + plains(2, 8), 1, 8},
        {"function 6 inside a run segment", plains(0, 2) + std::vector<Record>{function(9), function(6)} + plains(2, 8),
         1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        ASSERT_EQ(feed(c.recs), 0);
        EXPECT_EQ(getVMSegmentCount(), c.segments);
        EXPECT_EQ(open().type, 9);
        EXPECT_EQ(open().count, c.runCount);
        EXPECT_EQ(state.runCountdown, 0);
    }
}

TEST_F(Sequences, AColourChangeShowsOnTheNextSegmentUnlessTheBreakIsCancelled) {
    ASSERT_EQ(feed(plains(0, 2) + std::vector<Record>{function(13)} + plains(2, 1)), 0);
    EXPECT_EQ(getVMSegmentCount(), 1);
    EXPECT_EQ(segmentAt(0).colour, 1);
    EXPECT_EQ(open().colour, 2);
    EXPECT_EQ(open().group, 1);

    SetUp();
    // Function 19.1 takes back the break but not the colour. The open segment keeps colour 1 and
    // its third stitch, and the new colour waits until function 12 causes another segment to open.
    ASSERT_EQ(feed(plains(0, 2) + std::vector<Record>{function(13), function(19, 1)} + plains(2, 1)), 0);
    EXPECT_EQ(getVMSegmentCount(), 0);
    EXPECT_EQ(open().count, 3);
    EXPECT_EQ(open().colour, 1);
    ASSERT_EQ(feed({function(12), plain(100, 0)}), 0);  // the next segment opened
    EXPECT_EQ(open().colour, 2);
}

// P0, P1, then n corner marks at 100, 200, ...
std::vector<Record> marks(int n) {
    // The two plain stitches give the marks something to start from: the segment with the marks
    // begins at (10, 0), the last plain point.
    std::vector<Record> recs = {plain(0, 0), plain(10, 0)};
    for (int i = 1; i <= n; ++i) recs.push_back(corner(i * 100, 0));
    return recs;
}

// The closed and the new segment share a point, so the path has no gap. With three marks, 300
// leaves the closed segment and 200 is stored in both: the old one ends at 200 and the new one
// holds 200 and 300, still as a corner-mark segment with one mark counted.
TEST_F(Sequences, TheRestartStepContinuesTheStitchPath) {
    struct Case {
        const char* behaviour;
        std::vector<Record> before;
        std::vector<Point> closed, opened;
        int openMark, markCount;
    } cases[] = {
        {"no mark: from the last point", marks(0), {{0, 0}, {10, 0}}, {{10, 0}}, 0, 0},
        {"one mark: from the mark", marks(1), {{10, 0}, {100, 0}}, {{100, 0}}, 0, 0},
        {"two marks stay behind", marks(2), {{10, 0}, {100, 0}, {200, 0}}, {{200, 0}}, 0, 0},
        {"of three marks the last moves over with the one before",
         marks(3), {{10, 0}, {100, 0}, {200, 0}}, {{200, 0}, {300, 0}}, 1, 1},
    };
    // A change of run stitch length, here to 20, restarts the segment in the same way as function
    // 12, so both records go through every case.
    for (const Record& rec : {function(12), function(20, 0, 200)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.behaviour);
            SCOPED_TRACE(int(rec[1]));
            SetUp();
            ASSERT_EQ(feed(c.before + std::vector<Record>{rec}), 0);
            // Marks begin a segment of their own, so the number of segments before the restart
            // differs between cases. The last two are compared, whatever their index.
            const int s = getVMSegmentCount();
            ASSERT_GE(s, 1);
            EXPECT_EQ(pointsOf(s - 1), c.closed);
            EXPECT_EQ(pointsOf(s), c.opened);
            EXPECT_EQ(open().cornerMark, c.openMark);
            EXPECT_EQ(state.cornerMarkCount, c.markCount);
        }
    }
    // At segment 0 there is nothing to continue from.
    SetUp();
    // With no point stored, the empty segment 0 is retyped to 8 where it stands and no second one
    // is opened.
    ASSERT_EQ(feed({function(12)}), 0);
    EXPECT_EQ(getVMSegmentCount(), 0);
    EXPECT_EQ(open().count, 0);
    EXPECT_EQ(open().type, 8);
}

// After three marks and function 12 the open segment already holds the pair 200 and 300. The next
// function record must change that segment instead of opening another, or the pair would be left
// behind. Functions 6 and 9 clear the corner mark and set the run flag; function 10 leaves both as
// they are. The default type stays at the 8 that function 12 chose.
TEST_F(Sequences, ARestartedMarkPairIsReusedInPlace) {
    struct Case {
        const char* behaviour;
        Record rec;
        int type, cornerMark, runFlag, runCountdown, defaultType;
    } cases[] = {
        {"function 6 makes it a short run", function(6), 9, 0, 1, 1, 8},
        {"function 9 makes it a run", function(9), 9, 0, 1, 0, 8},
        {"function 10 only retypes it", function(10), 6, 1, 0, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        ASSERT_EQ(feed(marks(3) + std::vector<Record>{function(12)}), 0);
        const int s = getVMSegmentCount();
        // Read before the record is fed, to show that reusing the segment does not move on to
        // another group.
        const int group = ggroup;
        ASSERT_EQ(feed({c.rec}), 0);
        EXPECT_EQ(getVMSegmentCount(), s);
        EXPECT_EQ(pointsOf(s), (std::vector<Point>{{200, 0}, {300, 0}}));
        EXPECT_EQ(open().type, c.type);
        EXPECT_EQ(open().cornerMark, c.cornerMark);
        EXPECT_EQ(state.runFlag, c.runFlag);
        EXPECT_EQ(state.runCountdown, c.runCountdown);
        EXPECT_EQ(state.defaultType, c.defaultType);
        EXPECT_EQ(ggroup, group);
    }
    // A new run stitch length changes it in place too.
    SetUp();
    // 100 gives a length of 10. It has to reach both the open segment and newfd, the value the
    // host holds.
    ASSERT_EQ(feed(marks(3) + std::vector<Record>{function(12), function(20, 0, 100)}), 0);
    EXPECT_EQ(pointsOf(getVMSegmentCount()), (std::vector<Point>{{200, 0}, {300, 0}}));
    EXPECT_EQ(open().runStitchLength, 10);
    EXPECT_EQ(newfd, 10);
}

// Dropping the fill empties its slot and restores what was in force before it: type 8 from
// function 12 and run stitch length 20 from function 20. The break left pending makes the next
// stitch open its segment in the same slot, so the segment count does not grow.
TEST_F(Sequences, FunctionElevenDropsAnOpenFill) {
    ASSERT_EQ(feed(plains(0, 2) + std::vector<Record>{function(12), function(20, 0, 200), function(7, 21)} +
                   plains(2, 4)),
              0);
    const int fill = getVMSegmentCount();
    vm_sgmt1[fill].count = 4;  // stands for the fill's captured points
    ASSERT_EQ(feed({function(11)}), 0);
    EXPECT_EQ(open().count, 0);
    EXPECT_EQ(open().type, 8);
    EXPECT_EQ(open().runStitchLength, 20);
    EXPECT_EQ(state.breakPending, 1);
    ASSERT_EQ(feed({plain(100, 0)}), 0);
    EXPECT_EQ(getVMSegmentCount(), fill);  // the slot is reused
    EXPECT_EQ(pointsOf(fill), (std::vector<Point>{{100, 0}}));
    EXPECT_EQ(open().type, 8);
}

// Function 29 stores a stitch at (0, 0). The second one joins the run segment that the first one
// opened. That segment does not take over the last default point, so it holds the two origin
// points and nothing else.
TEST_F(Sequences, OriginStitches) {
    // In a default segment: a run segment of its own, closed by the next stitch.
    ASSERT_EQ(feed(plains(1, 2) + std::vector<Record>{function(29), function(29)}), 0);
    ASSERT_EQ(getVMSegmentCount(), 1);
    EXPECT_EQ(open().type, 9);
    EXPECT_EQ(pointsOf(1), (std::vector<Point>{{0, 0}, {0, 0}}));
    ASSERT_EQ(feed({plain(50, 0)}), 0);
    EXPECT_EQ(getVMSegmentCount(), 2);
    EXPECT_EQ(open().type, 6);

    // In a run segment: appended to it.
    SetUp();
    // The plain stitches start at 10, so the (0, 0) at the end can only come from function 29.
    ASSERT_EQ(feed(std::vector<Record>{function(9)} + plains(1, 2) + std::vector<Record>{function(29)}), 0);
    EXPECT_EQ(getVMSegmentCount(), 0);
    EXPECT_EQ(pointsOf(0), (std::vector<Point>{{10, 0}, {20, 0}, {0, 0}}));
}

// A segment takes at most 3999 points and the design at most 99999. At 3998 or 99998 one more
// still fits; at the limit the stitch is refused with 2004 for the segment or 2005 for the design.
// A full default segment is no obstacle, because the stitch goes into the new run segment, which
// then holds 1.
TEST_F(Sequences, OriginStitchesObeyThePointLimits) {
    // A default segment is closed and the new one typed 9 before the limits
    // are tested, so a refused stitch still leaves that run segment open.
    struct Case {
        const char* behaviour;
        int openType, count, pointCount;
        int result, errorCode;
        int segments, openCount;  // afterwards
    } cases[] = {
        {"a full run segment", 9, 3999, 3999, -1, 2004, 0, 3999},
        {"a run segment with room", 9, 3998, 3998, 0, 0, 0, 3999},
        {"a full default segment is closed first", 6, 3999, 3999, 0, 0, 1, 1},
        {"a full design", 9, 0, 99999, -1, 2005, 0, 0},
        {"a full design with a default segment open", 6, 2, 99999, -1, 2005, 1, 0},
        {"a design with room", 9, 0, 99998, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        // The limits are reached by setting the counters directly, without feeding thousands of
        // stitches. Type, count and total have to be set after SetUp, which starts the reader
        // afresh.
        vm_sgmt1[0].type = static_cast<std::uint8_t>(c.openType);
        vm_sgmt1[0].count = static_cast<std::int16_t>(c.count);
        state.pointCount = c.pointCount;
        EXPECT_EQ(feed({function(29)}), c.result);
        const auto errors = standin::callsNamed("error");
        if (c.errorCode == 0) {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(state.pointCount, c.pointCount + 1);
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].ints[0], c.errorCode);
            EXPECT_EQ(state.pointCount, c.pointCount);  // nothing stored
        }
        EXPECT_EQ(getVMSegmentCount(), c.segments);
        EXPECT_EQ(open().type, 9);
        EXPECT_EQ(open().count, c.openCount);
    }
}

class SequencesConverted : public ConvertTest {};

TEST_F(SequencesConverted, ALongRunOfOriginStitchesEndsTheConversion) {
    // The first 3999 stitches fill the run segment and the 4000th is refused. Five more records
    // follow, so going on after the refusal would show up as further errors.
    std::vector<Record> recs(4005, function(29));
    EXPECT_EQ(convert(recs, true), -1);
    const auto errors = standin::callsNamed("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ints, (std::vector<long long>{2004, 50, 5, 4000, 0}));
    EXPECT_TRUE(standin::callsNamed("savzix").empty());
    EXPECT_EQ(standin::callsNamed("statlnPleaseWait").size(), 2u);  // the end steps ran
    EXPECT_EQ(getVMSegmentCount(), 0);
    EXPECT_EQ(vm_sgmt1[0].count, 3999);
}

TEST_F(SequencesConverted, ColoursRunsAndStitchLengthsReachTheDesign) {
    // 13 plain stitches give 14 stored points. The new stitch length restarts the segment from its
    // last point, so that point is stored twice and the final segment has 3 points for 2 stitches.
    // The six stitches after function 6 split into 5 for the run and 1 for the default segment.
    ASSERT_EQ(convert(plains(0, 3) + std::vector<Record>{function(13)} + plains(3, 2) +
                      std::vector<Record>{function(6)} + plains(5, 6) +
                      std::vector<Record>{function(20, 0, 250)} + plains(11, 2)),
              0);
    // colour 1, colour 2, short run, default after it, new stitch length
    struct Want {
        int type, count, colour, group, runStitchLength;
    } want[] = {{6, 3, 1, 0, 38}, {6, 2, 2, 1, 38}, {9, 5, 2, 1, 38}, {6, 1, 2, 2, 38}, {6, 3, 2, 2, 25}};
    // The group steps at the colour change and again where the short run ends. The start of the
    // run and the new stitch length both stay in the group they are in.
    ASSERT_EQ(getVMSegmentCount(), 5);
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE(s);
        const SegmentView v = segmentAt(s);
        EXPECT_EQ(v.type, want[s].type);
        EXPECT_EQ(v.count, want[s].count);
        EXPECT_EQ(v.colour, want[s].colour);
        EXPECT_EQ(v.group, want[s].group);
        EXPECT_EQ(v.runStitchLength, want[s].runStitchLength);
    }
}

}  // namespace

namespace {

using namespace cndtest;

// Function 26 chooses the column variant and the underlay that the next
// column points write.
class SettingsReachColumns : public ReaderTest {};

TEST_F(SettingsReachColumns, VariantAndUnderlayFromFunctionRecords) {
    gpull = 100;
    // The third argument packs a setting's number times 128 plus its value: 16 * 128 + 2 selects
    // underlay choice 2, 7 * 128 + 1 switches underlay on, and 19 * 128 + 1 selects column variant
    // 1. All three come before the first column point, since they apply to the columns that
    // follow.
    ASSERT_EQ(feed({function(26, 0, 16 * 128 + 2), function(26, 0, 7 * 128 + 1), function(26, 0, 19 * 128 + 1),
                    plain(0, 0), column(0, 20), column(10, 0), column(10, 20), corner(20, 10)}),
              0);
    // The corner leaves two column segments: the last one, type 15, and the one before it, type
    // 14, which received the column points and with them the underlay settings.
    const int s = getVMSegmentCount();
    EXPECT_EQ(vm_sgmt1[s].type, 15);  // the corner split the column off
    EXPECT_EQ(vm_sgmt1[s].pull, 0);   // variant-1 columns take no pull
    EXPECT_EQ(vm_sgmt1[s - 1].type, 14);
    EXPECT_EQ(vm_sgmt1[s - 1].underlayType, 2);  // written by its column points
    EXPECT_EQ(vm_sgmt1[s - 1].underlayLine, 1);

    // Back to variant 0 with the underlay off. The next column opens as type 11, gets a pull again
    // and has underlay type 0, so neither earlier setting carries over.
    ASSERT_EQ(feed({function(26, 0, 19 * 128 + 0), function(26, 0, 7 * 128 + 0), plain(30, 30), column(30, 50)}), 0);
    const int t = getVMSegmentCount();
    EXPECT_EQ(vm_sgmt1[t].type, 11);
    EXPECT_EQ(vm_sgmt1[t].pull, 105);
    EXPECT_EQ(vm_sgmt1[t].underlayType, 0);
}

}  // namespace
