// The host's store failing at any call of a conversion: a refused growth, a
// store code inside a block copy or move, a missing block buffer. Relies on
// the stand-in's failAt and on its call log, which these tests turn on.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "arrays/storeerrors.h"
#include "cnd/blockcopy.h"
#include "cnd/points.h"
#include "support/designs.h"
#include "support/fixture.h"

extern "C" void* __wrap_malloc(std::size_t n);

namespace {

using namespace cndtest;

const char* nameOf(standin::Fault op) {
    switch (op) {
    case standin::Fault::reallocate: return "reallocate";
    case standin::Fault::getBlock: return "getBlock";
    case standin::Fault::saveBlock: return "saveBlock";
    case standin::Fault::blockAlloc: return "blockAlloc";
    default: return "?";
    }
}

// Block buffers taken while run runs: a blockAlloc fault armed far ahead is
// counted down by each, and the probes afterwards count what it had left.
// run must not reset the host.
int blockBuffersDuring(const std::function<void()>& run) {
    constexpr int kFar = 1 << 16;
    standin::failAt(standin::Fault::blockAlloc, kFar, 0);
    run();
    int probes = 0;
    for (void* p; probes < kFar && (p = __wrap_malloc(1024)) != nullptr; ++probes) std::free(p);
    return kFar - (probes + 1);
}

// Stitches at their own places, so no segment is dropped as a repeat.
class Points {
public:
    Record next(int kind) {
        ++n_;
        return stitch(kind, (n_ * 37) % 9000 - 4500, (n_ * 53) % 9000 - 4500);
    }

private:
    int n_ = 0;
};

// 2,970 plain points in nine segments, two recorded ranges (the second
// re-armed once, so a range is removed part-way), ten placements of a range
// of six segments: block copies of every array, growth of the coordinate,
// line-type and zixstc2 arrays inside them, and both removals at the end.
std::vector<Record> patternHeavy() {
    Designs d;
    d.segments({330, 330, 330, 330, 330, 330, 330, 330, 330});
    d.recorded(1, {5, 5}).then({function(16, 1), pat(1, 1)}).stitches(4).then({pat(2, 2)});
    d.recorded(0, {40, 2, 3, 30, 5, 40}).then({function(17, 0)});
    for (int i = 0; i < 10; ++i) d.then({kBreak}).stitches(2).then({pat(100 * i, 7 * i)});
    return d.recs;
}

// A hundred columns of 45 points with corner points (doubled points and
// host-added points at new indices), two of them recorded and placed once.
std::vector<Record> columnHeavy() {
    Points pts;
    std::vector<Record> recs;
    auto columnRun = [&](int columns) {
        for (int c = 0; c < columns; ++c) {
            recs.push_back(pts.next(1));
            for (int k = 0; k < 45; ++k) recs.push_back(pts.next(k % 9 == 8 ? 3 : 2));
            recs.push_back(pts.next(1));
        }
    };
    columnRun(60);
    recs.push_back(function(16, 0));
    recs.push_back(pat(0, 0));
    columnRun(2);
    recs.push_back(pat(5, 5));
    recs.push_back(function(17, 0));
    recs.push_back(pts.next(1));
    recs.push_back(pat(300, 11));
    columnRun(40);
    return recs;
}

using StoreFaults = ConvertTest;

TEST_F(StoreFaults, EveryGrowthRefusedFailsWithoutTouchingMemoryOutsideTheStore) {
    Points pts;
    std::vector<Record> recs;
    for (int i = 0; i < 2100; ++i) recs.push_back(pts.next(1));
    for (int k = 1; k <= 32; ++k) standin::failAt(standin::Fault::reallocate, k, 9);
    EXPECT_EQ(convert(recs, true), -1);
    EXPECT_EQ(readFile(output), "");
    EXPECT_NE(firstStoreError(), 0);
}

// Records after a store error are not handled: the growth of the point arrays
// before the loop is refused, so the column's host-added points never come.
TEST_F(StoreFaults, AStoreErrorEndsTheRecordLoop) {
    Points pts;
    std::vector<Record> recs{pts.next(1)};
    for (int k = 0; k < 18; ++k) recs.push_back(pts.next(k % 9 == 8 ? 3 : 2));
    recs.push_back(pts.next(1));

    EXPECT_EQ(convert(recs, true), 0);
    ASSERT_FALSE(standin::callsNamed("addpoint1").empty());

    HostTest::SetUp();
    std::remove(output.c_str());
    standin::failAt(standin::Fault::reallocate, 1, 9);
    EXPECT_EQ(convert(recs, true), -1);
    EXPECT_TRUE(standin::callsNamed("addpoint1").empty());
    EXPECT_EQ(standin::callsNamed("statlnPleaseWait").size(), 2u);  // the end steps still ran
    EXPECT_EQ(readFile(output), "");
}

class EveryStoreCall : public StoreFaults {
protected:
    // bytes converted cleanly, then once for every k with the k-th call of
    // one store operation failing: the clean design byte for byte, or -1 and
    // no file. A missing buffer is no store error: it must always give the
    // clean design; each of the others must fail the conversion at least once.
    // Only the conversion runs while a fault is armed: where the C++ runtime
    // is linked statically, the test's own allocations count as buffers too.
    void expectCleanOrFailed(const std::string& bytes) {
        input = dir.write("in.cnd", bytes);
        output = dir.file("out.json");
        const auto convertNow = [&] { return cndtozixDll(input.data(), output.data()); };
        // The call log is needed only to count the calls of the clean conversion.
        const auto freshHost = [&] {
            HostTest::SetUp();
            standin::setRecording(false);
            std::remove(output.c_str());
        };

        freshHost();
        standin::setRecording(true);
        ASSERT_EQ(convertNow(), 0);
        const std::string clean = readFile(output);
        ASSERT_FALSE(clean.empty());
        const std::size_t reallocates = standin::callsNamed("reallocate").size();
        const std::size_t getBlocks = standin::callsNamed("getBlock").size();
        const std::size_t saveBlocks = standin::callsNamed("saveBlock").size();
        freshHost();
        const int buffers = blockBuffersDuring([&] { ASSERT_EQ(convertNow(), 0); });

        const struct {
            standin::Fault op;
            std::size_t calls;
        } ops[] = {{standin::Fault::reallocate, reallocates},
                   {standin::Fault::getBlock, getBlocks},
                   {standin::Fault::saveBlock, saveBlocks},
                   {standin::Fault::blockAlloc, static_cast<std::size_t>(buffers)}};
        for (const auto& o : ops) {
            SCOPED_TRACE(nameOf(o.op));
            ASSERT_GT(o.calls, 0u);
            int failed = 0;
            for (std::size_t k = 1; k <= o.calls; ++k) {
                freshHost();
                standin::failAt(o.op, static_cast<int>(k), o.op == standin::Fault::blockAlloc ? 0 : 7);
                const int r = convertNow();
                standin::clearFaults();
                const std::string out = readFile(output);
                if (r == 0) {
                    ASSERT_TRUE(out == clean) << "call " << k << " changed the saved design";
                } else {
                    ASSERT_EQ(r, -1) << "call " << k;
                    ASSERT_EQ(out, "") << "call " << k << " left an output file";
                    ++failed;
                }
            }
            if (o.op == standin::Fault::blockAlloc)
                EXPECT_EQ(failed, 0);
            else
                EXPECT_GT(failed, 0);
        }
        // Nothing carries over into the next conversion.
        freshHost();
        EXPECT_EQ(convertNow(), 0);
        EXPECT_EQ(readFile(output), clean);
    }
};

TEST_F(EveryStoreCall, OnAPatternHeavyFile) { expectCleanOrFailed(encode(patternHeavy())); }

TEST_F(EveryStoreCall, OnAColumnHeavyFile) { expectCleanOrFailed(encode(columnHeavy())); }

class PointArrays : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        clearStoreErrors();
    }
};

// The host's accessor tells the library nothing, and its refused growth
// leaves a scratch element; the arrays' words still show it.
TEST_F(PointArrays, ARefusedGrowthOfTheHostsAccessorShowsInItsWords) {
    vm_xcoord[1022] = 1.0f;  // the last point held without growth
    vm_ycoord[1022] = 1.0f;
    checkPointHeld(1022);
    EXPECT_EQ(firstStoreError(), 0);
    standin::failAt(standin::Fault::reallocate, 1, 9);
    vm_xcoord[1023] = 2.0f;
    vm_ycoord[1023] = 2.0f;
    EXPECT_EQ(firstStoreError(), 0);
    EXPECT_EQ(vm_xcoord.store.allocatedBytes, 8192u);
    checkPointHeld(1023);
    EXPECT_EQ(firstStoreError(), kStoreShort);
}

TEST_F(PointArrays, CoordinateCopiesAreJudgedByWhatTheyLeave) {
    struct Case {
        const char* behaviour;
        standin::Fault op;
        int nth;  // 0: no fault
        std::int32_t dest, src, count;
        bool noted;
    } cases[] = {
        {"a clean copy", standin::Fault::getBlock, 0, 100, 0, 20, false},
        {"a chunk that could not be read", standin::Fault::getBlock, 1, 100, 0, 20, true},
        {"a chunk that could not be written", standin::Fault::saveBlock, 1, 100, 0, 20, true},
        {"a copy whose growth was refused", standin::Fault::reallocate, 1, 3000, 0, 20, true},
        {"a failed re-read after the points were copied", standin::Fault::getBlock, 2, 100, 0, 20, false},
        {"a missing buffer, copied point by point", standin::Fault::blockAlloc, 1, 100, 0, 20, false},
        {"an overlapping copy, not compared", standin::Fault::getBlock, 0, 10, 0, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        for (int i = 0; i < 40; ++i) vm_xcoord[i] = static_cast<float>(i + 1);
        if (c.nth > 0) standin::failAt(c.op, c.nth, c.op == standin::Fault::blockAlloc ? 0 : 5);
        copyCoordinates(vm_xcoord, c.dest, c.src, c.count);
        EXPECT_EQ(firstStoreError() != 0, c.noted);
        if (!c.noted && c.dest > c.src + c.count) {
            for (int i = 0; i < c.count; ++i) ASSERT_EQ(vm_xcoord[c.dest + i], static_cast<float>(i + 1)) << i;
        }
    }
}

}  // namespace
