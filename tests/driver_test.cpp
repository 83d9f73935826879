// The entry points and the driver: setup, record decoding, the file's
// preamble, the end steps, the run check and the result of a conversion.
#include <cstring>

#include "cnd/recordrules.h"
#include "cnd/runcheck.h"
#include "support/fixture.h"

namespace {

using namespace cndtest;

// Byte 0 holds the flags; bytes 1-2 and 3-4 hold the sizes of x and y, high byte times 128 plus
// low byte. Bit 4 adds 16383 to x and bit 3 adds it to y. Bit 6 makes x negative, whereas y is
// negative unless bit 5 is set. So 0x39 with low bytes 5 and 7 gives 16388 and 16390.
TEST(RecordDecoding, SignsOffsetsAndBytes) {
    struct Case {
        Record rec;
        float x, y;
    } cases[] = {
        {raw(0x51, 255, 255, 0, 0), -(16383.f + 255 * 128 + 255), -0.f},
        {raw(0x01, 0, 0, 0, 0), 0, 0},
        {raw(0x21, 0, 0, 1, 0), 0, 128},
        {raw(0x01, 0, 0, 1, 0), 0, -128},
        {raw(0x39, 0, 5, 0, 7), 16388, 16390},
        {raw(0x81, 1, 1, 0, 0), 129, 0},  // bit 7 is not read
    };
    for (const Case& c : cases) {
        float x, y;
        decodeStitchPoint(c.rec.data(), &x, &y);
        // The cast makes a failure print the flag byte as a number, not a character. An expected
        // -0.f also matches 0, since the two compare equal.
        EXPECT_EQ(x, c.x) << int(c.rec[0]);
        EXPECT_EQ(y, c.y) << int(c.rec[0]);
    }
    const Record f = function(20, 0, 32895);
    EXPECT_EQ(recordValue(f.data()), 32895);
}

TEST(RecordDecoding, BuilderRoundTrips) {
    // The values sit where the encoding changes: 128 carries into the high byte, 16383 equals both
    // the offset and 127 * 128 + 127, and 49023 is 16383 + 255 * 128.
    for (int v : {0, 1, 127, 128, 16382, 16383, 16384, 32767, 49023}) {
        for (int sign : {1, -1}) {
            float x, y;
            // Opposite signs on the two axes expose a mix-up of their sign bits.
            const Record r = plain(sign * v, -sign * v);
            decodeStitchPoint(r.data(), &x, &y);
            EXPECT_EQ(x, static_cast<float>(sign * v));
            EXPECT_EQ(y, static_cast<float>(-sign * v));
        }
    }
}

class Setup : public HostTest {};

TEST_F(Setup, CopiesAtMost1347BytesAndStampsTheGlobals) {
    std::vector<unsigned char> big(2000, 0xAB);
    std::memset(&u, 0, sizeof u);
    // A value other than 100, so the check below proves that the setup wrote it.
    gpull = 7;
    cndtozixDllSetup(big.data(), 2000);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&u)[1346], 0xAB);
    EXPECT_STREQ(version, "V8.90");
    EXPECT_EQ(gmxscale, 0.31);
    EXPECT_EQ(gprogram, 5);
    EXPECT_EQ(maxstlin, 513);
    EXPECT_EQ(gpull, 100);

    // A shorter block overwrites only its own length: byte 10 keeps the 0xAB of the first call, so
    // settings are not cleared between setups.
    std::vector<unsigned char> small(10, 0x11);
    cndtozixDllSetup(small.data(), 10);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&u)[9], 0x11);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&u)[10], 0xAB);
}

TEST_F(Setup, SizeZeroOrNullSettingsCopyNothingButStamp) {
    // A nonzero pattern, because the second call passes zeros and a copy of them would otherwise
    // go unnoticed. Byte 0 is checked after both calls and so covers both.
    std::memset(&u, 0x5A, sizeof u);
    std::memset(version, 0, sizeof version);
    cndtozixDllSetup(nullptr, 1347);
    EXPECT_STREQ(version, "V8.90");
    gpull = 1;
    std::vector<unsigned char> zeros(1347, 0);
    cndtozixDllSetup(zeros.data(), 0);
    EXPECT_EQ(gpull, 100);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&u)[0], 0x5A);
    EXPECT_EQ(cndtozixDllBuild(), 106);
}

class Driver : public ConvertTest {};

TEST_F(Driver, PlainStitchesAreScaledAndNormalised) {
    // (0,0) .. (600,300) raw is 100 x 50 after the 1/6 scale; s = min(6.36, 7.78).
    ASSERT_EQ(convert({plain(0, 0), plain(600, 0), plain(600, 300)}), 0);
    EXPECT_EQ(getVMSegmentCount(), 1);
    // 100 * 6.36 = 636 and 50 * 6.36 = 318; the smaller of the two factors is applied to both
    // axes, which keeps the proportions.
    EXPECT_EQ(pointsOf(0), (std::vector<Point>{{0, 0}, {636, 0}, {636, 318}}));
    EXPECT_TRUE(standin::callsNamed("savzix").empty());
    const auto waits = standin::callsNamed("statlnPleaseWait");
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0].ints.at(0), 1);
    EXPECT_EQ(waits[1].ints.at(0), 0);
}

TEST_F(Driver, HeaderAndLeadingZeroRecords) {
    struct Case {
        const char* name;
        std::string bytes;
        int segments, points;
    } cases[] = {
        {"empty file", "", 0, 0},
        {"short header", "A\x01\x02", 0, 0},
        {"no header, two records", encode({plain(1, 1), plain(2, 2)}, false), 1, 2},
        {"header, zero records only", encode({raw(0, 0, 0, 0, 0), raw(0, 0, 0, 0, 0)}), 0, 0},
        {"zero records before the first", encode({raw(0, 0, 0, 0, 0), plain(1, 1), plain(2, 2)}), 1, 2},
        {"zero record inside", encode({plain(1, 1), raw(0, 0, 0, 0, 0), plain(2, 2)}), 1, 2},
        {"trailing bytes", encode({plain(1, 1), plain(2, 2)}, true, "\x01\x02\x03\x04"), 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest runs SetUp once per test, so each further case has to reset the state itself.
        SetUp();
        ASSERT_EQ(convertBytes(c.bytes), 0);
        EXPECT_EQ(getVMSegmentCount(), c.segments);
        // Segment 0 is only meaningful when the conversion kept one.
        if (c.segments > 0) {
            EXPECT_EQ(segmentAt(0).count, c.points);
        }
    }
}

TEST_F(Driver, EmptyFileSavesADesignWithoutSegments) {
    ASSERT_EQ(convert({}, true), 0);
    const auto saves = standin::callsNamed("savzix");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].ints, (std::vector<long long>{0, 0, 1}));
    EXPECT_EQ(saves[0].text, output);
}

TEST_F(Driver, UnopenableFileReportsErrorTwoAndEmptiesTheDesign) {
    // A stale count, so that the 0 expected below shows that the failed open cleared it.
    setVMSegmentCount(3);
    std::string missing = dir.file("missing.cnd");
    EXPECT_EQ(cndtozixDll(missing.data(), nullptr), -1);
    const auto errors = standin::callsNamed("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ints, (std::vector<long long>{2, 50, 1, 0, 0}));
    EXPECT_EQ(errors[0].text, missing);
    EXPECT_EQ(getVMSegmentCount(), 0);
    EXPECT_TRUE(standin::callsNamed("statlnPleaseWait").empty());
    // A null input path fails with the same result. It comes last because it must not add to the
    // errors already collected above.
    EXPECT_EQ(cndtozixDll(nullptr, nullptr), -1);
}

TEST_F(Driver, UnreadableInputReportsErrorTwoAndSavesNothing) {
    // A directory: it opens but cannot be read here, and does not open on Windows.
    std::string in = dir.path();
    output = dir.file("out.json");
    EXPECT_EQ(cndtozixDll(in.data(), output.data()), -1);
    const auto errors = standin::callsNamed("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ints, (std::vector<long long>{2, 50, 1, 0, 0}));
    EXPECT_EQ(errors[0].text, in);
    EXPECT_TRUE(standin::callsNamed("savzix").empty());
    EXPECT_TRUE(readFile(output).empty());
}

TEST_F(Driver, SaveResultBecomesTheResult) {
    // The save's own result reaches the caller unchanged: 1 here, not the -1 of a failed
    // conversion. Both are nonzero.
    standin::failAt(standin::Fault::savzix, 1, 1);
    EXPECT_EQ(convert({plain(0, 0), plain(6, 6)}, true), 1);
}

TEST_F(Driver, LimitEndsTheLoopButTheEndStepsRun) {
    std::vector<Record> recs;
    // 3996 counted points still fit into one segment, with no error.
    for (int i = 0; i < 3996; ++i) recs.push_back(plain(i % 1000, i / 1000));
    ASSERT_EQ(convert(recs), 0);
    EXPECT_EQ(getVMSegmentCount(), 1);

    SetUp();
    recs.clear();
    for (int i = 0; i < 4000; ++i) recs.push_back(stitch(5, 6 * i, 0));  // uncounted points
    recs.insert(recs.begin(), plain(0, 0));
    EXPECT_EQ(convert(recs, true), 0);  // kind 5 points never fill a segment

    SetUp();
    recs.clear();
    recs.push_back(plain(0, 0));
    // The plain point and 3999 marks make 4000 counted points, which is too many for the segment.
    // The first mark is at 12, hence the 2.0 expected at index 1.
    for (int i = 0; i < 3999; ++i) recs.push_back(stitch(3, i % 2 ? 6 : 12, 0));  // every mark counts
    EXPECT_EQ(convert(recs, true), -1);
    EXPECT_EQ(standin::callsNamed("error").at(0).ints.at(0), 2004);
    EXPECT_TRUE(standin::callsNamed("savzix").empty());
    EXPECT_EQ(getVMSegmentCount(), 1);  // the index of the last retained segment
    EXPECT_EQ(standin::callsNamed("statlnPleaseWait").size(), 2u);
    EXPECT_EQ(vm_xcoord[1], 2.0f);  // scaled by 1/6 but not normalised
}

TEST_F(Driver, TheHundredThousandthPointEndsTheConversionUnstored) {
    std::vector<Record> recs;
    // Plain points alone do not raise error 2004, however many there are; here the total number of
    // points is what runs out.
    for (int i = 0; i < 100000; ++i) recs.push_back(plain(6 * (i % 1000), 6));
    EXPECT_EQ(convert(recs, true), -1);
    const auto errors = standin::callsNamed("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ints, (std::vector<long long>{2005, 50, 5, 100000, 0}));
    EXPECT_TRUE(standin::callsNamed("savzix").empty());
    EXPECT_EQ(standin::callsNamed("statlnPleaseWait").size(), 2u);
    // Index 99998 has x = 6 * 998 / 6 = 998 and y = 6 / 6 = 1.
    EXPECT_EQ(pointAt(99998), (Point{998, 1}));  // scaled by 1/6 but not normalised
    EXPECT_EQ(pointAt(99999), (Point{0, 0}));    // the refused record
    // After a failure the count is the index of the last segment, so it is used as a subscript
    // without subtracting 1. That segment must end exactly after the 99999 stored points.
    const int last = getVMSegmentCount();
    EXPECT_EQ(vm_sgmt3[last].first + vm_sgmt1[last].count, 99999);
}

class RunCheck : public HostTest {
protected:
    // Segment s: a run of `count` points one scaled unit apart along x.
    void makeRun(int s, int type, int count, int runStitchLength) {
        // Runs start 100 points apart, so a count above 100 would spill into the next segment's
        // points. A run's length is count - 1.
        vm_sgmt1[s].type = static_cast<std::uint8_t>(type);
        vm_sgmt1[s].count = static_cast<std::int16_t>(count);
        vm_sgmt1[s].runStitchLength = static_cast<std::uint8_t>(runStitchLength);
        // Cases reuse the same segments, so a flag from the previous case has to be cleared.
        vm_sgmt1[s].flags = 0;
        vm_sgmt3[s].first = 100 * s;
        for (int k = 0; k < count; ++k) {
            vm_xcoord[100 * s + k] = static_cast<float>(k);
            vm_ycoord[100 * s + k] = 0;
        }
    }
};

// A segment of type 9 gets flag 2 when its points exceed the limit or its length exceeds
// runStitchLength * limit. Either is enough: 11 points against 10 are flagged although length 10
// is below 5 * 10. A limit of 0 or less turns the check off.
TEST_F(RunCheck, FlagsRunsLongerInPointsOrLength) {
    struct Case {
        const char* name;
        int limit, type, count, runStitchLength;
        bool flagged;
    } cases[] = {
        {"within both", 10, 9, 10, 1, false},  // length 9 <= 1 * 10
        {"points equal to the limit", 9, 9, 9, 2, false},  // 9 > 9 fails; length 8 < 18
        {"too many points", 10, 9, 11, 5, true},
        {"too long", 10, 9, 10, 0, true},      // length 9 > 0
        {"no limit", 0, 9, 50, 0, false},
        {"negative limit", -3, 9, 50, 0, false},
        {"one point", 1, 9, 1, 0, false},
        {"not a run", 1, 6, 50, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        u.runLimit = static_cast<std::int16_t>(c.limit);
        makeRun(0, 6, 50, 0);  // never flagged: not a run
        makeRun(1, c.type, c.count, c.runStitchLength);  // the last segment is checked too
        // The argument is the index of the last segment, not the number of segments.
        flagOverlongRuns(1);
        EXPECT_EQ(segmentAt(1).flags, c.flagged ? 2 : 0);
        EXPECT_EQ(segmentAt(0).flags, 0);
    }
    // The settings are global; 0 leaves the check switched off.
    u.runLimit = 0;
}

TEST_F(RunCheck, LengthEqualToTheLimitIsNotFlaggedAndSegmentZeroCounts) {
    u.runLimit = 4;
    makeRun(0, 9, 5, 1);  // length 4, not below 1 * 4; but 5 points > 4
    makeRun(1, 9, 3, 1);
    vm_xcoord[101] = 2;  // points 0, 2, 4: length 4 == 1 * 4
    vm_xcoord[102] = 4;
    flagOverlongRuns(1);
    EXPECT_EQ(segmentAt(0).flags, 2);
    EXPECT_EQ(segmentAt(1).flags, 0);
    // With 3 points against a limit of 4, only the length test can set this flag.
    vm_sgmt1[1].runStitchLength = 0;  // now 0 * 4 < 4
    flagOverlongRuns(1);
    EXPECT_EQ(segmentAt(1).flags, 2);
    u.runLimit = 0;
}

}  // namespace

namespace {

using namespace cndtest;

// The segment count's protocol: emptied at the start, lowered after the final
// close, raised again to the number of segments only on success.
class SegmentCountProtocol : public ConvertTest {};

TEST_F(SegmentCountProtocol, ChangesInOrder) {
    ASSERT_EQ(convert({plain(0, 0), plain(6, 0)}), 0);
    std::vector<long long> changes;
    // Both functions are gathered from one call list to keep their relative order. A set records
    // the new value and an inc the step, so the count runs 0, 1, 0, 1.
    for (const standin::Call& c : standin::calls())
        if (c.name == "incVMSegmentCount" || c.name == "setVMSegmentCount") changes.push_back(c.ints.at(0));
    // set 0; the final close retains segment 0 (+1); -1; +1 before the header.
    EXPECT_EQ(changes, (std::vector<long long>{0, 1, -1, 1}));
    EXPECT_EQ(getVMSegmentCount(), 1);
}

}  // namespace
