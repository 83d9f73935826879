// The stand-in host itself: geometry, the paged store's bounds and growth,
// reset, fault injection, extents, error reports and the design JSON that
// savzix writes. A wrong stand-in would make every other test lie.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#  include <fcntl.h>
#  include <signal.h>
#  include <unistd.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "arrays/parray.h"
#include "host/Drevan.h"
#include "host/Korva.h"
#include "host/Korvex.h"
#include "host/Tamlet.h"
#include "standin/control.h"
#include "support/cndbuilder.h"

extern "C" void* __wrap_malloc(std::size_t n);

namespace {

using cndtest::readFile;
using cndtest::TempDir;
using P = PCoord<double>;

constexpr double kPi = 3.14159265358979323846;

// ---- geometry -------------------------------------------------------------

TEST(Geometry, Atan3StaysWithinOneTurn) {
    // The results run from 0 up to and including 2 pi. They match atan2 with a full turn added
    // when it is negative: for (-1, 0) it gives -pi/2, which becomes 3 pi/2. For (-1e-300, 1) the
    // sum rounds to 2 pi itself, so a caller can't treat the upper end as excluded.
    struct Case {
        double dy, dx, expected;
    } cases[] = {
        {0, 1, 0},           {1, 1, kPi / 4},      {1, 0, kPi / 2},     {0, -1, kPi},
        {-0.0, -1, kPi},     {-1, 0, 3 * kPi / 2}, {-1, 1, 7 * kPi / 4},
        {-1e-300, 1, 2 * kPi},  // a negative angle too small to leave 2 pi
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "atan3(" << c.dy << ", " << c.dx << ")");
        const double r = atan3(c.dy, c.dx);
        EXPECT_DOUBLE_EQ(r, c.expected);
        EXPECT_GE(r, 0.0);
    }
}

TEST(Geometry, AngleRadIsSignedAtBAndNeverMinusPi) {
    // The angle runs from the ray b to a round to the ray b to c, positive counter-clockwise, so
    // swapping a and c changes the sign. A straight line is the exception: with a (-1, 0) and c
    // (1, 0) the cross product is -0, for which atan2 gives -pi, yet the result must be pi both
    // ways round.
    struct Case {
        const char* name;
        P a, b, c;
        double expected;
    } cases[] = {
        {"counter-clockwise", {1, 0}, {0, 0}, {0, 1}, kPi / 2},
        {"clockwise", {0, 1}, {0, 0}, {1, 0}, -kPi / 2},
        {"measured at b", {5, 3}, {4, 3}, {4, 4}, kPi / 2},
        {"same direction", {2, 1}, {1, 1}, {3, 1}, 0},
        {"straight, cross +0", {1, 0}, {0, 0}, {-1, 0}, kPi},
        {"straight, cross -0", {-1, 0}, {0, 0}, {1, 0}, kPi},  // atan2 gives -pi here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(angleRad(c.a, c.b, c.c), c.expected);
    }
}

TEST(Geometry, CentreCrossingAndProjection) {
    P r(7, 7);
    EXPECT_EQ(computeCentre(&r, P(0, 0), P(2, 0), P(0, 2)), 0);
    EXPECT_DOUBLE_EQ(r.x, 1);
    EXPECT_DOUBLE_EQ(r.y, 1);
    EXPECT_EQ(computeCentre(&r, P(1, 1), P(3, 1), P(1, 5)), 0);
    EXPECT_DOUBLE_EQ(r.x, 2);
    EXPECT_DOUBLE_EQ(r.y, 3);

    // Lines, not segments: the crossing may lie beyond both.
    EXPECT_EQ(intersect(&r, P(0, 0), P(2, 2), P(0, 2), P(2, 0)), 0);
    EXPECT_DOUBLE_EQ(r.x, 1);
    EXPECT_DOUBLE_EQ(r.y, 1);
    EXPECT_EQ(intersect(&r, P(0, 0), P(1, 0), P(3, -1), P(3, 1)), 0);
    EXPECT_DOUBLE_EQ(r.x, 3);
    EXPECT_DOUBLE_EQ(r.y, 0);

    // The foot may lie outside the two points that give the line: (5, 3) falls on (5, 0), past the
    // second point (2, 0).
    EXPECT_EQ(projectPointOntoLine(r, P(5, 3), P(0, 0), P(2, 0)), 0);
    EXPECT_DOUBLE_EQ(r.x, 5);
    EXPECT_DOUBLE_EQ(r.y, 0);
    // The line is y = x + 1. Seen from (1, 2) the point lies at (0, -1), which is half a step back
    // along (1, 1), so the foot is (0.5, 1.5).
    EXPECT_EQ(projectPointOntoLine(r, P(1, 1), P(1, 2), P(3, 4)), 0);  // foot before a
    EXPECT_DOUBLE_EQ(r.x, 0.5);
    EXPECT_DOUBLE_EQ(r.y, 1.5);

    // Degenerate input fails and leaves the result alone.
    struct Case {
        const char* name;
        std::function<int(P*)> call;
    } degenerate[] = {
        {"collinear centre", [](P* o) { return computeCentre(o, P(0, 0), P(1, 1), P(2, 2)); }},
        {"coincident centre", [](P* o) { return computeCentre(o, P(1, 1), P(1, 1), P(4, 0)); }},
        {"parallel lines", [](P* o) { return intersect(o, P(0, 0), P(1, 1), P(0, 1), P(1, 2)); }},
        {"same line", [](P* o) { return intersect(o, P(0, 0), P(1, 1), P(2, 2), P(3, 3)); }},
        {"projection on a point", [](P* o) { return projectPointOntoLine(*o, P(5, 5), P(1, 2), P(1, 2)); }},
    };
    for (const Case& c : degenerate) {
        SCOPED_TRACE(c.name);
        // A failing call has to return non-zero and leave (-4, 9) as it was, so a caller can keep
        // a previous result.
        P out(-4, 9);
        EXPECT_NE(c.call(&out), 0);
        EXPECT_EQ(out.x, -4);
        EXPECT_EQ(out.y, 9);
    }
}

TEST(Geometry, SmallHelpers) {
    EXPECT_TRUE(IS_ZERO(-0.4, 0.5));
    EXPECT_FALSE(IS_ZERO(0.5, 0.5));  // strictly below the tolerance
    EXPECT_DOUBLE_EQ(P(1, 1).distance(P(4, -3)), 5);
    EXPECT_EQ(min(-2, 3), -2);
    EXPECT_EQ(max(-2.5, -3.0), -2.5);

    // The limit counts characters without the terminator, so dest needs limit + 1 bytes. With
    // limit 3, abc fills bytes 0 to 2, the terminator goes into byte 3 and byte 4 keeps its x. A
    // limit of 0 still writes the terminator.
    char dest[6];
    std::memset(dest, 'x', sizeof dest);
    StringUtils::copyString(dest, "abcdef", 3);
    EXPECT_STREQ(dest, "abc");
    EXPECT_EQ(dest[4], 'x');  // nothing past limit + 1 bytes
    StringUtils::copyString(dest, "ab", 5);
    EXPECT_STREQ(dest, "ab");
    StringUtils::copyString(dest, "ab", 0);
    EXPECT_STREQ(dest, "");
}

// ---- the stand-in's state -------------------------------------------------

class Standin : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        standin::setRecording(true);
    }
    void TearDown() override {
        // The sink must be removed explicitly because reset leaves it in place. The sinks in these
        // tests capture a local of the test by reference, and that local is gone once the test
        // body ends.
        standin::onError(nullptr);
        standin::reset();
        standin::setRecording(false);
    }
};

// Reads the storage directly rather than through getBlock, so it adds no entry to the log and does
// not depend on the bounds checks under test. The caller must ask for no more bytes than the store
// holds.
std::vector<unsigned char> storeBytes(VMAccess& s, std::uint32_t n) {
    std::vector<unsigned char> bytes(n);
    std::memcpy(bytes.data(), s.data, n);
    return bytes;
}

TEST_F(Standin, BlockCopiesStayInsideTheStore) {
    // The store holds 8192 bytes: 8000 + 192 ends exactly there and passes, while 8001 + 192 is
    // one byte too far. An empty copy at the very end is allowed. The largest offset plus 2 does
    // not fit in 32 signed bits, so the check must not be fooled by a wrapped, negative end.
    struct Case {
        std::int32_t offset, length;
        bool ok;
    } cases[] = {
        {0, 0, true},     {8192, 0, true},  {8000, 192, true}, {8001, 192, false}, {8192, 1, false},
        {-1, 4, false},   {0, -1, false},   {std::numeric_limits<std::int32_t>::max(), 2, false},
    };
    VMAccess& s = vm_sgmt4.store;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", length " << c.length);
        // The buffer is longer than the greatest length in the table, 192. After a refused copy
        // both buffer and store must be unchanged; in an accepted case the read comes first, so
        // the write puts back the same bytes.
        std::vector<unsigned char> buf(512, 0xEE);
        const std::vector<unsigned char> before = storeBytes(s, 8192);
        const int read = s.getBlock(buf.data(), c.offset, c.length);
        const int written = s.saveBlock(buf.data(), c.offset, c.length);
        EXPECT_EQ(read == 0, c.ok);
        EXPECT_EQ(written == 0, c.ok);
        if (!c.ok) {
            EXPECT_EQ(buf, std::vector<unsigned char>(512, 0xEE));
            EXPECT_EQ(storeBytes(s, 8192), before);
        }
    }
    // Nothing touched beyond the storage held, whatever allocatedBytes says.
    s.allocatedBytes = 1u << 20;
    unsigned char word[4];
    EXPECT_NE(s.getBlock(word, 9000, 4), 0);
    EXPECT_NE(s.saveBlock(word, 9000, 4), 0);
    s.allocatedBytes = 8192;

    standin::clearCalls();
    const unsigned char in[3] = {1, 2, 3};
    unsigned char out[3] = {};
    ASSERT_EQ(s.saveBlock(const_cast<unsigned char*>(in), 8189, 3), 0);
    ASSERT_EQ(s.getBlock(out, 8189, 3), 0);
    EXPECT_EQ(std::memcmp(in, out, 3), 0);
    const auto& calls = standin::calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].name, "getBlock");
    EXPECT_EQ(calls[1].ints, (std::vector<long long>{8189, 3}));
    EXPECT_EQ(calls[1].text, "vm_sgmt4");
}

TEST_F(Standin, ReallocateKeepsBytesAndZeroFillsNewOnes) {
    VMAccess& s = vm_sgmt2.store;
    std::memset(s.data, 0xAB, 8192);
    // Shrink and grow back: the bytes dropped must come back as zeros.
    s.allocatedBytes = 4096;
    // The caller sets allocatedBytes before reallocate and passes the same size. Going from 8192
    // to 4096 and then to 12288 must keep the first 4096 bytes of 0xAB, while bytes 4096 to 8191
    // come back as zero although they held 0xAB before.
    ASSERT_EQ(s.reallocate(4096), 0);
    s.allocatedBytes = 12288;
    ASSERT_EQ(s.reallocate(12288), 0);
    const std::vector<unsigned char> bytes = storeBytes(s, 12288);
    for (std::size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], i < 4096 ? 0xAB : 0) << i;
    const auto sizes = standin::callsNamed("reallocate");
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[1].ints, (std::vector<long long>{12288}));
    EXPECT_EQ(sizes[1].text, "vm_sgmt2");
}

TEST_F(Standin, StepwiseGrowthKeepsEveryByteAndReachesOnlyTheStoreHeld) {
    // The library's steps: one block at a time, then a shrink and a regrow
    // within storage that may already be there.
    VMAccess& s = vm_xcoord.store;
    std::vector<std::uint32_t> sizes;
    for (std::uint32_t size = 12288; size <= 40u * 4096; size += 4096) sizes.push_back(size);
    sizes.push_back(8192);
    sizes.push_back(8192 + 3 * 4096);
    std::uint32_t held = 8192;
    std::vector<unsigned char> expected(8192, 0);
    for (std::uint32_t size : sizes) {
        SCOPED_TRACE(size);
        s.allocatedBytes = size;
        ASSERT_EQ(s.reallocate(size), 0);
        // expected is a model of the store. Cutting it to 8192 discards the marks at the ends of
        // the later blocks, so after the regrowth to 20480 the positions 12287 and 16383 must read
        // zero, although they once held 3 and 4.
        expected.resize(size, 0);  // dropped bytes come back as zeros
        if (size > held) {
            // The mark goes into the last byte of the new size and equals the block count, for
            // example 3 at byte 12287, so a block lost or moved by a later step shows up in the
            // comparison.
            unsigned char mark = static_cast<unsigned char>(size / 4096);
            ASSERT_EQ(s.saveBlock(&mark, static_cast<std::int32_t>(size - 1), 1), 0);
            expected[size - 1] = mark;
        }
        held = size;
        std::vector<unsigned char> bytes(size);
        ASSERT_EQ(s.getBlock(bytes.data(), 0, static_cast<std::int32_t>(size)), 0);
        EXPECT_EQ(bytes, expected);
        unsigned char beyond = 0;
        s.allocatedBytes = size + 4096;  // as a failed step would leave it
        EXPECT_NE(s.getBlock(&beyond, static_cast<std::int32_t>(size), 1), 0);
        EXPECT_NE(s.saveBlock(&beyond, static_cast<std::int32_t>(size), 1), 0);
        s.allocatedBytes = size;
    }
    std::vector<long long> logged;
    for (const auto& c : standin::callsNamed("reallocate")) logged.push_back(c.ints.at(0));
    EXPECT_EQ(logged, std::vector<long long>(sizes.begin(), sizes.end()));
}

TEST_F(Standin, ResetRestoresTheStartingState) {
    int sunk = 0;
    standin::onError([&](int, const char*) { ++sunk; });
    vm_sgmt1[2000].count = 5;  // grows the store
    vm_linetype[3] = 'z';
    gpull = 3;
    version[0] = 'V';
    u.runLimit = 9;
    setVMSegmentCount(4);
    standin::failAt(standin::Fault::ssegment, 1, -3);
    standin::reset();

    VMAccess* stores[] = {&vm_sgmt1.store, &vm_sgmt2.store,  &vm_sgmt3.store,   &vm_sgmt4.store,
                          &vm_xcoord.store, &vm_ycoord.store, &vm_linetype.store};
    for (VMAccess* s : stores) {
        EXPECT_EQ(s->allocatedBytes, 8192u);
        EXPECT_EQ(s->blockBytes, 4096u);
        EXPECT_EQ(s->blockStart, 0);
        EXPECT_EQ(s->cachedCount, 0);
        ASSERT_NE(s->blockBuffer, nullptr);
        EXPECT_NE(s->blockBuffer, s->data);
        EXPECT_EQ(storeBytes(*s, 8192), std::vector<unsigned char>(8192, 0));
    }
    EXPECT_EQ(gpull, 0);
    EXPECT_EQ(version[0], 0);
    EXPECT_EQ(u.runLimit, 0);
    EXPECT_EQ(getVMSegmentCount(), 0);
    EXPECT_TRUE(standin::calls().empty());
    EXPECT_EQ(ssegment(0, 6, 0, 0, 0, 0.0, 1, 1.0), 0);  // the fault went with the reset
    error(7, 50, 1, 0, 0, nullptr);
    EXPECT_EQ(sunk, 1);  // the sink stays
}

TEST_F(Standin, PointsSlotsAndSettings) {
    // The line type is set to 5 beforehand, which shows that addpoint1 writes a zero and does not
    // rely on the store being clear. The point goes in at index n, here 2, and n then moves to 3.
    // Both coordinates are exact in float, so they can be compared without a tolerance.
    vm_linetype[2] = 5;
    std::int32_t n = 2;
    EXPECT_EQ(addpoint1(1.5, -2.25, nullptr, 0, &n), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(vm_xcoord[2], 1.5f);
    EXPECT_EQ(vm_ycoord[2], -2.25f);
    EXPECT_EQ(vm_linetype[2], 0);

    for (int s = 0; s < 3; ++s) {
        vm_sgmt1[s].count = 9;
        vm_sgmt2[s].zStart = 9;
        vm_sgmt3[s].first = 9;
        vm_sgmt4[s].refIndex = 9;
    }
    EXPECT_EQ(initk(1), 0);
    // Packed fields are compared as values (+): gtest would bind a misaligned reference.
    EXPECT_EQ(+vm_sgmt1[1].count, 0);
    EXPECT_EQ(+vm_sgmt2[1].zStart, 0);
    EXPECT_EQ(+vm_sgmt3[1].first, 0);
    EXPECT_EQ(+vm_sgmt4[1].refIndex, 0);
    EXPECT_EQ(+vm_sgmt1[0].count, 9);
    EXPECT_EQ(+vm_sgmt4[2].refIndex, 9);

    gpull = 7;
    newfd = 38;
    goffset[3] = 9;
    gundline = 4;
    tatstore(5);
    const auto stores = standin::callsNamed("tatstore");
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0].ints, (std::vector<long long>{5}));
    EXPECT_EQ(stores[0].settings.gpull, 7);
    EXPECT_EQ(stores[0].settings.newfd, 38);
    EXPECT_EQ(stores[0].settings.goffset[3], 9);
    EXPECT_EQ(stores[0].settings.gundline, 4);
}

TEST_F(Standin, ErrorsAreRecordedThenSunk) {
    std::vector<std::pair<int, std::string>> seen;
    // The null check is needed because building a std::string from a null pointer is undefined.
    // The log keeps the same distinction in hasText, false for the first error and true for the
    // second.
    standin::onError([&](int code, const char* text) { seen.emplace_back(code, text ? text : "(null)"); });
    error(2004, 50, 5, 4000, 0, nullptr);
    error(2, 50, 1, 0, 0, "in.cnd");
    const auto errors = standin::callsNamed("error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].ints, (std::vector<long long>{2004, 50, 5, 4000, 0}));
    EXPECT_FALSE(errors[0].hasText);
    EXPECT_TRUE(errors[1].hasText);
    EXPECT_EQ(errors[1].text, "in.cnd");
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{2004, "(null)"}, {2, "in.cnd"}}));
}

// A plain TEST is needed here: the Standin fixture switches recording on in SetUp and would defeat
// the check. Running after a Standin test does no harm, because TearDown switches recording off
// again.
TEST(CallLog, IsOffUnlessATestTurnsItOn) { EXPECT_FALSE(standin::recording()); }

TEST_F(Standin, WhileTheLogIsOffNothingIsKeptButFaultsAndErrorsWork) {
    int sunk = 0;
    standin::onError([&](int, const char*) { ++sunk; });
    standin::setRecording(false);
    // Faults are armed while the log is off. The second ssegment call and the first reallocate
    // have to fail, so counting calls for faults must not depend on logging them.
    standin::failAt(standin::Fault::ssegment, 2, -3);
    standin::failAt(standin::Fault::reallocate, 1, 9);
    unsigned char b[4] = {};
    EXPECT_EQ(ssegment(0, 6, 0, 0, 0, 0.0, 1, 1.0), 0);
    EXPECT_EQ(ssegment(1, 6, 0, 0, 0, 0.0, 1, 1.0), -3);
    EXPECT_EQ(vm_sgmt1.store.reallocate(12288), 9);
    EXPECT_EQ(vm_sgmt1.store.saveBlock(b, 0, 4), 0);
    tatstore(3);
    incVMSegmentCount(1);
    error(7, 50, 1, 0, 0, "x");
    EXPECT_EQ(sunk, 1);
    EXPECT_EQ(getVMSegmentCount(), 1);
    EXPECT_TRUE(standin::calls().empty());

    standin::setRecording(true);
    tatstore(4);
    ASSERT_EQ(standin::calls().size(), 1u);
    EXPECT_EQ(standin::calls()[0].ints, (std::vector<long long>{4}));
}

// ---- fault injection ------------------------------------------------------

TEST_F(Standin, FaultsCountFromArmingAndFireOnce) {
    TempDir dir;
    std::string path = dir.file("f.json");
    ZixHeader h;
    struct Case {
        const char* name;
        standin::Fault op;
        std::function<int()> call;
    } cases[] = {
        {"addpoint1", standin::Fault::addpoint1,
         [] {
             std::int32_t n = 0;
             return addpoint1(0, 0, nullptr, 0, &n);
         }},
        {"ssegment", standin::Fault::ssegment, [] { return ssegment(0, 6, 0, 0, 0, 0.0, 1, 1.0); }},
        {"reviewZ", standin::Fault::reviewZ,
         [] {
             std::int32_t z = 0;
             return reviewZ(&z, 0, 0);
         }},
        {"savzix", standin::Fault::savzix, [&] { return savzix(path.data(), &h, 0, 0, 1); }},
        {"getBlock", standin::Fault::getBlock,
         [] {
             unsigned char b[4];
             return vm_sgmt1.store.getBlock(b, 0, 4);
         }},
        {"saveBlock", standin::Fault::saveBlock,
         [] {
             unsigned char b[4] = {};
             return vm_sgmt1.store.saveBlock(b, 0, 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), 0);  // before arming: not counted
        // The 2 means the second call from now. The call made before arming and those of the other
        // operations do not count, so this operation gives 0, 42, 0: the fault fires once and is
        // then spent.
        standin::failAt(c.op, 2, 42);
        for (const Case& other : cases) {
            if (other.op == c.op) continue;
            EXPECT_EQ(other.call(), 0);  // other operations do not count
        }
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(c.call(), 42);
        EXPECT_EQ(c.call(), 0);
    }

    // Two faults on one operation, each counted from its own arming.
    standin::failAt(standin::Fault::ssegment, 1, -3);
    standin::failAt(standin::Fault::ssegment, 3, -4);
    std::vector<int> results;
    // Both faults count the same calls, including those that fail. Call 1 gives -3, call 2 passes
    // and call 3 gives -4, so the second fault is not delayed by the first.
    for (int i = 0; i < 4; ++i) results.push_back(ssegment(i, 6, 0, 0, 0, 0.0, 1, 1.0));
    EXPECT_EQ(results, (std::vector<int>{-3, 0, -4, 0}));

    // A failed addpoint1 stores nothing.
    std::int32_t n = 3;
    standin::failAt(standin::Fault::addpoint1, 1, 5);
    EXPECT_EQ(addpoint1(8, 8, nullptr, 0, &n), 5);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(vm_xcoord[3], 0.0f);

    standin::failAt(standin::Fault::reviewZ, 1, -1);
    standin::clearFaults();
    std::int32_t z = 0;
    EXPECT_EQ(reviewZ(&z, 0, 0), 0);
}

TEST_F(Standin, BlockAllocFaultFailsTheNthBlockBuffer) {
    // Requests for a whole number of KiB count as block buffers, so the 16-byte one is passed
    // over. The first 4096 is number one, the second is number two and returns null, and the 1024
    // after it succeeds again.
    standin::failAt(standin::Fault::blockAlloc, 2, 0);
    void* other = __wrap_malloc(16);  // not a whole KiB: not a block buffer, not counted
    void* first = __wrap_malloc(4096);
    void* second = __wrap_malloc(4096);
    void* third = __wrap_malloc(1024);
    EXPECT_NE(other, nullptr);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    std::free(other);
    std::free(first);
    std::free(third);
    EXPECT_TRUE(standin::calls().empty());  // allocations are not host calls
}

// ---- extents --------------------------------------------------------------

TEST_F(Standin, ExtentsTakeInReviewedPointsOnly) {
    // Points 0..2 belong to segment 1; segment 0 is empty.
    const float xs[] = {3, -1, 2}, ys[] = {4, 7, -2};
    // The points are (3, 4), (-1, 7) and (2, -2), which gives the extent -1, -2, 3, 7 in the order
    // minimum x, minimum y, maximum x, maximum y.
    for (int i = 0; i < 3; ++i) {
        vm_xcoord[i] = xs[i];
        vm_ycoord[i] = ys[i];
    }
    vm_sgmt1[0].count = 0;
    vm_sgmt1[1].count = 3;
    vm_sgmt3[1].first = 0;
    // Segment 2 shares point 0 with segment 1 and holds it alone. Its extent of 3, 4, 3, 4 shows
    // that the minimum starts from the first point; starting from zero would give 0, 0.
    vm_sgmt1[2].count = 1;
    vm_sgmt3[2].first = 0;
    struct Case {
        const char* name;
        std::vector<int> segments;
        float expected[4];
    } cases[] = {
        {"first point sets the extent", {0, 1}, {-1, -2, 3, 7}},
        {"nothing reviewed", {}, {0, 0, 0, 0}},  // a header at the same address starts afresh
        {"only empty segments", {0, 0}, {0, 0, 0, 0}},
        {"one point", {2}, {3, 4, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The header is a new object in each round but may well occupy the same address as the
        // last. Limits gathered for the earlier one must not leak in, so with nothing reviewed the
        // result is four zeros.
        ZixHeader h;
        for (int k = 0; k < 4; ++k) h.extent[k] = 100.0f;  // as the converter might leave it
        for (int s : c.segments) setZExtents(s, 0, 1, &h);
        EXPECT_EQ(dominmax(&h), 0);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(+h.extent[k], c.expected[k]) << k;
    }
}

TEST_F(Standin, ExtentsReadPointsBeyondTheStoresAsZeroAndNegativeOnesAsPointZero) {
    // Written without growth; then y's allocatedBytes is lowered, so that it
    // holds 1024 points and the one written at 1024 lies beyond it.
    const struct {
        std::int32_t i;
        float x, y;
    } points[] = {{0, 3, 4}, {1022, -5, 9}, {1023, 6, -1}, {1024, 7, 2}, {2047, 10, 5}};
    for (const auto& p : points) {
        float x = p.x, y = p.y;
        // saveBlock takes a byte offset, four bytes per point, and refuses what lies past the
        // store instead of growing it. Index 2047 is the last that fits, at byte 8188.
        ASSERT_EQ(vm_xcoord.store.saveBlock(&x, p.i * 4, 4), 0);
        ASSERT_EQ(vm_ycoord.store.saveBlock(&y, p.i * 4, 4), 0);
    }
    // Halving the size of y leaves it 1024 points, so index 1023 is its last. In the third case
    // point 1023 is (6, -1) and point 1024 reads as (7, 0): its x still comes from the store while
    // its y counts as zero.
    vm_ycoord.store.allocatedBytes = 4096;
    struct Case {
        const char* name;
        std::int32_t first, count;
        float expected[4];
    } cases[] = {
        {"negative indices read point zero", -2, 3, {3, 4, 3, 4}},
        {"within both stores", 1022, 2, {-5, -1, 6, 9}},
        {"beyond the shorter store", 1023, 2, {6, -1, 7, 0}},
        {"beyond both stores", 2047, 3, {0, 0, 10, 0}},
        {"wholly beyond", 5000, 2, {0, 0, 0, 0}},
    };
    for (int s = 0; s < 5; ++s) {
        vm_sgmt3[s].first = cases[s].first;
        vm_sgmt1[s].count = static_cast<std::int16_t>(cases[s].count);
    }
    for (int s = 0; s < 5; ++s) {
        const Case& c = cases[s];
        SCOPED_TRACE(c.name);
        ZixHeader h;
        for (int k = 0; k < 4; ++k) h.extent[k] = 100.0f;
        setZExtents(s, 0, 1, &h);
        EXPECT_EQ(dominmax(&h), 0);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(+h.extent[k], c.expected[k]) << k;
    }
}

// ---- savzix ---------------------------------------------------------------

// A header and two segments with every field set; segment 2 lies beyond n.
void buildDesign(ZixHeader& h) {
    // The text in kDesignJson depends on these values, so the two must be changed together. A
    // header field not set here, such as firstPoint, is expected as zero.
    h.segmentCount = 2;
    const float extent[4] = {0, 0, 636, 318.5f};
    for (int k = 0; k < 4; ++k) h.extent[k] = extent[k];
    h.startPoint[0] = 1;
    h.startPoint[1] = 2;
    h.endPoint[0] = -3;
    h.lastPoint[1] = 0.1f;
    h.heightTenth = 31;
    h.wideFlag = 1;
    // This must come out as 65534, and the density below as 40000; read as signed 16-bit numbers
    // they would be -2 and -25536.
    h.option = 0xFFFE;
    // JSON has no way to write NaN or infinity, so this and the infinite coordinate below are
    // saved as null.
    h.heightSize = std::numeric_limits<float>::quiet_NaN();
    h.widthSize = 63.6f;

    zixstc1& a = vm_sgmt1[0];
    a.count = 2;
    a.group = 1;
    a.type = 6;
    a.colour = 2;
    a.density = 40000;
    a.runStitchLength = 38;
    a.underlayType = 3;
    a.underlayLine = 4;
    a.pull = 5;
    a.flags = 2;
    vm_sgmt3[0].first = 1;
    vm_sgmt3[0].cornerMark = 1;
    vm_sgmt3[0].auxValue = -7;
    vm_sgmt4[0].refIndex = 0xFFFF;
    vm_sgmt2[0].fillAngle = 90;
    vm_sgmt2[0].zStart = -1;
    vm_sgmt2[0].zCount = 3;
    vm_xcoord[1] = 636;
    vm_ycoord[1] = -0.5f;
    vm_xcoord[2] = std::numeric_limits<float>::infinity();
    vm_ycoord[2] = 1e-7f;

    vm_sgmt1[1].count = -3;  // no points
    vm_sgmt1[1].type = 9;
    vm_sgmt1[2].count = 1;  // not saved
}

// The layout is compared byte for byte, including line breaks and the order of the keys, and the
// text ends without a newline. The floats carry up to nine significant digits, so 0.1f reads
// 0.100000001.
const char kDesignJson[] =
    "{\"format\":\"trovek-design\",\"version\":1,\n"
    " \"header\":{\"segmentCount\":2,\"extent\":[0,0,636,318.5],\"startPoint\":[1,2],\"endPoint\":[-3,0],"
    "\"firstPoint\":[0,0],\"lastPoint\":[0,0.100000001],\"heightTenth\":31,\"wideFlag\":1,\"option\":65534,"
    "\"heightSize\":null,\"widthSize\":63.5999985},\n"
    " \"segments\":[{\"index\":0,\"type\":6,\"count\":2,\"first\":1,\"group\":1,\"colour\":2,\"density\":40000,"
    "\"runStitchLength\":38,\"underlayType\":3,\"underlayLine\":4,\"pull\":5,\"flags\":2,\"cornerMark\":1,"
    "\"auxValue\":-7,\"refIndex\":65535,\"fillAngle\":90,\"zStart\":-1,\"zCount\":3,"
    "\"points\":[[636,-0.5],[null,1.00000001e-07]]},\n"
    "  {\"index\":1,\"type\":9,\"count\":-3,\"first\":0,\"group\":0,\"colour\":0,\"density\":0,"
    "\"runStitchLength\":0,\"underlayType\":0,\"underlayLine\":0,\"pull\":0,\"flags\":0,\"cornerMark\":0,"
    "\"auxValue\":0,\"refIndex\":0,\"fillAngle\":0,\"zStart\":0,\"zCount\":0,\"points\":[]}]}";

std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

TEST_F(Standin, SavzixReplacesTheFileWithTheDesignJson) {
    TempDir dir;
    std::string path = dir.write("out.json", std::string(5000, 'x'));  // longer than the design
    ZixHeader h;
    buildDesign(h);
    ASSERT_EQ(savzix(path.data(), &h, 0, 2, 1), 0);
    EXPECT_EQ(readFile(path), kDesignJson);
    // A single name in the directory shows that no temporary file is left beside the result.
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"out.json"}));
    const auto saves = standin::callsNamed("savzix");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].ints, (std::vector<long long>{0, 2, 1}));
    EXPECT_EQ(saves[0].text, path);

    ZixHeader empty;
    ASSERT_EQ(savzix(path.data(), &empty, 0, 0, 1), 0);
    EXPECT_NE(readFile(path).find("\"segments\":[]}"), std::string::npos) << readFile(path);
}

TEST_F(Standin, SavedFloatsReadAsPrintfsNineSignificantDigits) {
    // Each value alone as the x of a one-point segment; its text is what
    // %.9g gives for the float's exact value.
    struct Case {
        // The form follows %g with a precision of nine: fixed notation while the decimal exponent
        // is from -4 to 8, otherwise an exponent. So 123456789.0f, whose nearest float is
        // 123456792, stays fixed and 1e9f, with exponent 9, does not, while 0.0001f lies slightly
        // below 1e-4 and gets exponent -5. Trailing zeros are dropped.
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {636.0f, "636"},
        {100.0f, "100"},
        {-0.5f, "-0.5"},
        {318.5f, "318.5"},
        {0.1f, "0.100000001"},
        {1.0f / 3.0f, "0.333333343"},
        {1234567.875f, "1234567.88"},  // a tie goes to the even digit
        {1234567.625f, "1234567.62"},
        {999999.9375f, "999999.938"},
        {123456789.0f, "123456792"},  // nine digits, no exponent
        {1e9f, "1e+09"},              // the exponent reaches the precision
        {0.00012345679f, "0.00012345679"},
        {0.0001f, "9.99999975e-05"},  // just below 1e-4: exponent form
        {1e-7f, "1.00000001e-07"},
        {std::numeric_limits<float>::min(), "1.17549435e-38"},
        {std::numeric_limits<float>::denorm_min(), "1.40129846e-45"},
        {-std::numeric_limits<float>::max(), "-3.40282347e+38"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    TempDir dir;
    std::string path = dir.file("f.json");
    vm_sgmt1[0].count = 1;
    vm_sgmt3[0].first = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        vm_xcoord[0] = c.value;
        ZixHeader h;
        ASSERT_EQ(savzix(path.data(), &h, 0, 1, 1), 0);
        // The brackets and comma round the number make the match exact: without them 636 would
        // also be found inside a longer number. The y is 0 because the reset cleared it.
        EXPECT_NE(readFile(path).find(std::string("\"points\":[[") + c.text + ",0]]}"), std::string::npos)
            << readFile(path);
    }
}

TEST_F(Standin, FailedSaveLeavesNoFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    dir.write("sub/keep", "k");  // a non-empty directory cannot be replaced by a file
    ZixHeader h;
    struct Case {
        const char* name;
        std::string path;
        int expected;
    } cases[] = {
        {"missing directory", dir.file("nosuch/out.json"), 1},
        {"path is a directory", dir.file("sub"), 1},
        {"injected", dir.file("out.json"), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases fail by themselves with 1, so a fault is armed just for the injected
        // code 6; armed for the others it would hide the real failure.
        if (c.expected != 1) standin::failAt(standin::Fault::savzix, 1, c.expected);
        std::string p = c.path;
        EXPECT_EQ(savzix(p.data(), &h, 0, 0, 1), c.expected);
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"sub"}));
        EXPECT_EQ(namesIn(dir.file("sub")), (std::set<std::string>{"keep"}));
    }
    EXPECT_EQ(savzix(nullptr, &h, 0, 0, 1), 1);
}

#if !defined(_WIN32)
TEST_F(Standin, NamesOfOpenDescriptorsAreKnownAsTextAndThroughLinks) {
    TempDir dir;
    std::filesystem::create_symlink("/dev/stdout", dir.file("out"));
    std::filesystem::create_symlink("out", dir.file("chain"));
    std::filesystem::create_symlink("/dev/fd/7", dir.file("seven"));
    // This link points to itself. The search must give up on it and return -1 instead of following
    // it for ever.
    std::filesystem::create_symlink("loop", dir.file("loop"));
    dir.write("plain.json", "");
    const std::string ours = "/proc/" + std::to_string(getpid()) + "/fd/4";
    // The result is the number that the name spells, and nothing here opens 7 or 12 first. The
    // number must be in plain decimal form: 05, 5x, -1 and an empty part are refused. A numbered
    // process directory counts just for this process, so the /proc/1 case expects 1 when the test
    // itself runs as process 1, as it can in a container.
    struct Case {
        std::string path;
        int expected;
    } cases[] = {
        {"/dev/stdin", 0}, {"/dev/stdout", 1}, {"/dev/stderr", 2},
        {"/dev/fd/7", 7}, {"/proc/self/fd/12", 12}, {"/proc/thread-self/fd/3", 3}, {ours, 4},
        {"//dev/./fd//5", 5},               // spelt with empty and "." parts
        {dir.file("out"), 1}, {dir.file("chain"), 1}, {dir.file("seven"), 7},  // through links
        {"/dev/fd/05", -1}, {"/dev/fd/5x", -1}, {"/dev/fd/", -1}, {"/dev/fd/-1", -1},  // no such names
        {"/proc/1/fd/1", getpid() == 1 ? 1 : -1},  // another process's descriptor
        {"dev/stdout", -1}, {"/dev/stdout/x", -1}, {"/dev/null", -1},
        {dir.file("plain.json"), -1}, {dir.file("missing"), -1}, {dir.file("loop"), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(standin::namedDescriptor(c.path.c_str()), c.expected);
    }
    EXPECT_EQ(standin::namedDescriptor(nullptr), -1);
}

TEST_F(Standin, SavzixWritesThroughANamedDescriptorAsItWasOpened) {
    TempDir dir;
    ZixHeader h;
    buildDesign(h);
    const std::string file = dir.file("f.json");
    // Opening and closing at once creates f.json and yields a number that was valid and no longer
    // is. The closed case comes last and the others close what they open, so the number is free
    // again when it is reached.
    const int closed = open(file.c_str(), O_WRONLY | O_CREAT, 0644);
    close(closed);
    struct Case {
        const char* name;
        int flags;  // how the file is opened, -1 for a descriptor closed again
        // Writing through a descriptor neither cuts nor replaces the file. At offset 0 the JSON
        // covers the first x's and the rest stay; sizeof counts the terminator, hence the minus
        // one. In append mode the JSON follows the old text. A read-only or closed descriptor
        // gives EBADF and the file keeps its text.
        std::string before, after;
        int errnum;
    } cases[] = {
        {"appending", O_WRONLY | O_APPEND, "old", std::string("old") + kDesignJson, 0},
        {"at its offset", O_RDWR, std::string(8000, 'x'), std::string(kDesignJson) + std::string(8000, 'x').substr(
                                                               sizeof kDesignJson - 1), 0},
        {"read only", O_RDONLY, "old", "old", EBADF},
        {"closed", -1, "old", "old", EBADF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("f.json", c.before);
        const int fd = c.flags < 0 ? closed : open(file.c_str(), c.flags);
        ASSERT_GE(fd, 0);
        std::string path = "/dev/fd/" + std::to_string(fd);
        EXPECT_EQ(savzix(path.data(), &h, 0, 2, 1), c.errnum == 0 ? 0 : 1);
        EXPECT_EQ(standin::lastSaveErrno(), c.errnum);
        EXPECT_EQ(readFile(file), c.after);
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"f.json"}));
        if (c.flags >= 0) {
            // F_GETFD gives -1 for a closed descriptor and a non-zero flag when close-on-exec is
            // set, so 0 shows both that savzix left it open and that the flag was not turned on.
            EXPECT_EQ(fcntl(fd, F_GETFD), 0) << "the descriptor stays open";
            close(fd);
        }
    }
}

// A host's dispositions of the three signals a save catches.
void noteSignal(int) {}

TEST_F(Standin, SavzixLeavesTheProcesssSignalDispositionsAsTheyWere) {
    TempDir dir;
    ZixHeader h;
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction before[3];
    // With a null second argument sigaction just reads the current disposition. The three are kept
    // here and put back at the end, so later tests see the original ones.
    for (int k = 0; k < 3; ++k) sigaction(signals[k], nullptr, &before[k]);
    // Each signal default, ignored or handled by the host, in turn.
    void (*const actions[])(int) = {SIG_DFL, SIG_IGN, noteSignal};
    for (auto* action : actions) {
        for (int k = 0; k < 3; ++k) {
            struct sigaction sa {};
            sa.sa_handler = action;
            sigemptyset(&sa.sa_mask);
            ASSERT_EQ(sigaction(signals[k], &sa, nullptr), 0);
        }
        // One target can be written and the other lies in a missing directory, so a successful and
        // a failed save must both put the signal handling back. A signal the host ignores has to
        // remain ignored as well.
        for (const std::string& target : {dir.file("out.json"), dir.file("nosuch/out.json")}) {
            SCOPED_TRACE(target);
            std::string path = target;
            savzix(path.data(), &h, 0, 0, 1);
            for (int k = 0; k < 3; ++k) {
                struct sigaction now;
                ASSERT_EQ(sigaction(signals[k], nullptr, &now), 0);
                EXPECT_EQ(now.sa_handler, action) << signals[k];
            }
        }
    }
    for (int k = 0; k < 3; ++k) sigaction(signals[k], &before[k], nullptr);
}
#endif

}  // namespace
