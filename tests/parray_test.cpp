// Element access with growth, and block copy and move, on the stand-in store;
// a store that refuses to grow or reports a code inside a copy or move.
#include <cstring>

#include "arrays/storeerrors.h"
#include "support/fixture.h"

namespace {

using cndtest::HostTest;

// Byte sizes requested for one array, in call order. Refused requests are listed as well, so the
// list shows attempts, not what the store ended up holding.
std::vector<long long> reallocSizes(const char* array) {
    std::vector<long long> sizes;
    for (const auto& c : standin::callsNamed("reallocate"))
        if (c.text == array) sizes.push_back(c.ints.at(0));
    return sizes;
}

// (offset, length) of each getBlock or saveBlock on one array.
std::vector<std::pair<long long, long long>> blocks(const char* name, const char* array) {
    std::vector<std::pair<long long, long long>> out;
    for (const auto& c : standin::callsNamed(name))
        if (c.text == array) out.emplace_back(c.ints.at(0), c.ints.at(1));
    return out;
}

using Blocks = std::vector<std::pair<long long, long long>>;

class ElementAccess : public HostTest {};

// An array starts with 8192 bytes and grows by 4096 until the bytes needed are fewer than the
// allocation less one block. Index 340 of the 12-byte vm_sgmt1 needs 341 * 12 = 4092, below 4096,
// so nothing happens; index 341 needs 4104 and grows once. Index 300 of the 56-byte vm_sgmt2 needs
// 16856, which 20480 - 4096 = 16384 does not cover, so it goes on to 24576.
TEST_F(ElementAccess, GrowsInWholeBlocksAtTheLastSpareBlock) {
    struct Case {
        const char* array;
        int index;
        std::vector<long long> sizes;
    } cases[] = {
        {"vm_sgmt1", 340, {}},                           // need 4092
        {"vm_sgmt1", 341, {12288}},                      // need 4104
        {"vm_linetype", 4094, {}},                       // need 4095
        {"vm_linetype", 4095, {12288}},                  // need 4096: equal grows
        {"vm_sgmt2", 300, {12288, 16384, 20480, 24576}}, // need 16856
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.array) + "[" + std::to_string(c.index) + "]");
        // Puts the arrays back to their starting size; without it the second vm_linetype or
        // vm_sgmt1 case would depend on the one before.
        standin::reset();
        // The access is made for its side effect: operator[] is what triggers the growth, and the
        // element itself is not needed.
        if (std::string(c.array) == "vm_sgmt1") (void)vm_sgmt1[c.index];
        if (std::string(c.array) == "vm_sgmt2") (void)vm_sgmt2[c.index];
        if (std::string(c.array) == "vm_linetype") (void)vm_linetype[c.index];
        EXPECT_EQ(reallocSizes(c.array), c.sizes);
    }
}

TEST_F(ElementAccess, NegativeIndexReachesElementZero) {
    vm_sgmt1[0].count = 77;
    EXPECT_EQ(+vm_sgmt1[-1].count, 77);
    // Compares addresses, because two different elements could hold equal values by chance.
    EXPECT_EQ(&vm_sgmt1[-5], &vm_sgmt1[0]);
    EXPECT_TRUE(reallocSizes("vm_sgmt1").empty());
}

TEST_F(ElementAccess, GrowthKeepsEarlierContents) {
    // 300 records of 13 bytes take 3900 bytes, still under the 4096 at which growth begins, so
    // this data is in place before the array first grows.
    for (int i = 0; i < 300; ++i) vm_sgmt3[i].first = i * 7;
    (void)vm_sgmt3[5000];
    EXPECT_FALSE(reallocSizes("vm_sgmt3").empty());
    for (int i = 0; i < 300; ++i) ASSERT_EQ(+vm_sgmt3[i].first, i * 7) << i;
    EXPECT_EQ(+vm_sgmt3[5000].first, 0);  // new bytes are zero-filled
}

TEST_F(ElementAccess, PackedFieldsDoNotTouchTheirNeighbours) {
    vm_sgmt1[3].colour = 0x11;
    vm_sgmt1[3].runStitchLength = 0x22;
    // Density is written last and then its neighbours are read back, so a store wider than its two
    // bytes would show in them.
    vm_sgmt1[3].density = 0xBEEF;
    EXPECT_EQ(+vm_sgmt1[3].colour, 0x11);
    EXPECT_EQ(+vm_sgmt1[3].runStitchLength, 0x22);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&vm_sgmt1[3]);
    EXPECT_EQ(bytes[5], 0xEF);  // little-endian at bytes 5 and 6
    EXPECT_EQ(bytes[6], 0xBE);

    vm_sgmt3[2].cornerMark = 1;
    // Sets all bits of auxValue, so a write that spilled into cornerMark would change the 1 stored
    // just before.
    vm_sgmt3[2].auxValue = -1;
    EXPECT_EQ(+vm_sgmt3[2].cornerMark, 1);
}

TEST_F(ElementAccess, ArrayWithoutBlockIsNotGrown) {
    const std::uint32_t saved = vm_sgmt4.store.blockBytes;
    // Growth adds blockBytes at each step, so with 0 the size would never reach what is needed.
    vm_sgmt4.store.blockBytes = 0;
    EXPECT_EQ(+vm_sgmt4.ensureCapacity(100000), 0);  // must return, not loop
    // Put back at once, since the array is global and later accesses need its real block size.
    vm_sgmt4.store.blockBytes = saved;
    EXPECT_TRUE(reallocSizes("vm_sgmt4").empty());
}

TEST_F(ElementAccess, ReloadBlockReadsTheCachedBlock) {
    // blockStart counts records, while getBlock takes a byte offset: record 5 at 13 bytes each
    // starts at 65.
    vm_sgmt3.store.blockStart = 5;
    EXPECT_EQ(+vm_sgmt3.reloadBlock(), 0);
    EXPECT_EQ(blocks("getBlock", "vm_sgmt3"), (Blocks{{65, 4096}}));
}

class BlockCopy : public HostTest {};

// Back to front, except onto a lower position that the run overlaps by more
// than one buffer: that one runs front to back so no source byte is
// overwritten before it is read.
TEST_F(BlockCopy, ChunkOffsetsAndOrder) {
    struct Case {
        const char* name;
        int dest, src, count;
        Blocks reads, writes;
    } cases[] = {
        {"one record", 10, 3, 1, {{168, 56}}, {{560, 56}}},
        {"exactly one buffer", 6000, 0, 4096, {{0, 4096}, {0, 0}}, {{6000, 4096}}},
        {"whole buffer then head", 6000, 0, 5000, {{904, 4096}, {0, 904}}, {{6904, 4096}, {6000, 904}}},
        {"lower without overlap", 0, 5000, 5000, {{5904, 4096}, {5000, 904}}, {{904, 4096}, {0, 904}}},
        {"lower overlap, front to back", 100, 1000, 9000, {{1000, 4096}, {5096, 4096}, {9192, 808}},
         {{100, 4096}, {4196, 4096}, {8292, 808}}},
        {"lower overlap of exactly one buffer stays back to front", 100, 1000, 4096, {{1000, 4096}, {1000, 0}},
         {{100, 4096}}},
        {"lower overlap of whole buffers", 100, 1000, 8192, {{1000, 4096}, {5096, 4096}, {9192, 0}},
         {{100, 4096}, {4196, 4096}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin::reset();
        // The single record uses vm_sgmt2 to check the scaling by record size: 3 * 56 = 168 is
        // read and 10 * 56 = 560 is written.
        if (c.count == 1) {
            vm_sgmt2.copy(c.dest, c.src, c.count, 4);
            EXPECT_EQ(blocks("getBlock", "vm_sgmt2"), (Blocks{c.reads.front(), {0, 4096}}));
            EXPECT_EQ(blocks("saveBlock", "vm_sgmt2"), c.writes);
        } else {
            vm_linetype.copy(c.dest, c.src, c.count, 4);
            Blocks reads = c.reads;
            // A copy that moved data ends by reading the cached block again, one more getBlock
            // after the chunks. A remainder of zero bytes is read too, as {0, 0}, but not written.
            reads.push_back({0, 4096});  // the reload of the cached block
            EXPECT_EQ(blocks("getBlock", "vm_linetype"), reads);
            EXPECT_EQ(blocks("saveBlock", "vm_linetype"), c.writes);
        }
    }
}

TEST_F(BlockCopy, CopiesTheBytes) {
    // 251 does not divide the 4096-byte buffer, so a chunk that lands one buffer off would show
    // values shifted by 80 and not pass by accident.
    for (int i = 0; i < 5000; ++i) vm_linetype[i] = static_cast<char>(i % 251);
    EXPECT_EQ(vm_linetype.copy(6000, 0, 5000, 4), 0);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(vm_linetype[6000 + i], static_cast<char>(i % 251)) << i;
}

TEST_F(BlockCopy, OverlappingCopyDownLongerThanOneBufferIsCorrect) {
    // The source ends at 9999, so the filled range covers it completely and each expected byte
    // follows from its source index.
    for (int i = 0; i < 12000; ++i) vm_linetype[i] = static_cast<char>(i % 253);
    EXPECT_EQ(vm_linetype.copy(100, 1000, 9000, 4), 0);
    for (int i = 0; i < 9000; ++i) ASSERT_EQ(vm_linetype[100 + i], static_cast<char>((1000 + i) % 253)) << i;
}

TEST_F(BlockCopy, OverlappingCopyUpIsCorrect) {
    // Copying up needs back to front here: going forward, the first buffer would overwrite source
    // bytes from 1000 on before the second buffer read them.
    for (int i = 0; i < 12000; ++i) vm_linetype[i] = static_cast<char>(i % 253);
    EXPECT_EQ(vm_linetype.copy(1000, 100, 9000, 4), 0);
    for (int i = 0; i < 9000; ++i) ASSERT_EQ(vm_linetype[1000 + i], static_cast<char>((100 + i) % 253)) << i;
}

// Growth depends on the destination index even when no record is copied: 2000 records of 12 bytes
// need about 24000 bytes, which takes the store to 28672.
TEST_F(BlockCopy, ZeroCountGrowsButCopiesAndReloadsNothing) {
    EXPECT_EQ(+vm_sgmt1.copy(2000, 0, 0, 4), 0);
    EXPECT_EQ(reallocSizes("vm_sgmt1"), (std::vector<long long>{12288, 16384, 20480, 24576, 28672}));
    EXPECT_TRUE(blocks("getBlock", "vm_sgmt1").empty());
}

// The limits are checked before anything else. Index 5000 lies far beyond the starting size, so a
// check that came after the growth would leave a reallocate in the call list. For moveRange a
// start behind the end is refused as well.
TEST_F(BlockCopy, BrokenLimitsReturnMinusOneAndTouchNothing) {
    EXPECT_EQ(+vm_sgmt1.copy(5000, 0, 1, 0), -1);
    EXPECT_EQ(+vm_sgmt1.copy(5000, 0, -1, 4), -1);
    EXPECT_EQ(+vm_sgmt1.moveRange(0, 5000, 4000, 4), -1);
    EXPECT_EQ(+vm_sgmt1.moveRange(5000, 0, 1, 0), -1);
    EXPECT_TRUE(standin::calls().empty());
}

// The array grows before the copy buffer is requested, so a refused buffer leaves a larger array
// with unchanged contents. Element 1000 needs over 12000 bytes, which is why a reallocate must
// appear, and its count stays 0 because nothing was copied.
TEST_F(BlockCopy, FailedAllocationReturnsMinusOneAfterGrowth) {
    clearStoreErrors();
    vm_sgmt1[0].count = 5;
    // Writing element 0 must not add to the calls that are checked below.
    standin::clearCalls();
    standin::failAt(standin::Fault::blockAlloc, 1, 0);
    EXPECT_EQ(+vm_sgmt1.copy(1000, 0, 1, 4), -1);
    EXPECT_FALSE(reallocSizes("vm_sgmt1").empty());
    EXPECT_EQ(+vm_sgmt1[1000].count, 0);
    EXPECT_TRUE(blocks("getBlock", "vm_sgmt1").empty());

    standin::failAt(standin::Fault::blockAlloc, 1, 0);
    EXPECT_EQ(+vm_sgmt1.moveRange(0, 1, 3, 4), -1);
    EXPECT_EQ(firstStoreError(), 0);  // no store error: the caller copies element by element
}

// A store code does not change the return value: the copy still gives 0, and the code 9 is found
// through the abort call and firstStoreError. Writing the buffer after a failed read would put
// unread bytes over element 1, so the 6 must survive.
TEST_F(BlockCopy, FailedReadIsNotWrittenAndGoesToAbort) {
    clearStoreErrors();
    vm_sgmt1[0].count = 5;
    vm_sgmt1[1].count = 6;
    standin::failAt(standin::Fault::getBlock, 1, 9);
    EXPECT_EQ(+vm_sgmt1.copy(1, 0, 1, 4), 0);
    EXPECT_EQ(+vm_sgmt1[1].count, 6);
    EXPECT_TRUE(blocks("saveBlock", "vm_sgmt1").empty());
    const auto aborts = standin::callsNamed("abort");
    ASSERT_EQ(aborts.size(), 1u);
    EXPECT_EQ(aborts[0].ints.at(0), 9);
    EXPECT_EQ(firstStoreError(), 9);
}

TEST_F(BlockCopy, FailedWriteGoesToAbortAndTheCopyGoesOn) {
    standin::failAt(standin::Fault::saveBlock, 1, 4);
    EXPECT_EQ(vm_linetype.copy(6000, 0, 5000, 4), 0);
    // 5000 bytes take two chunks, and the second is still written after the first was refused;
    // only the refused one is passed to abort.
    EXPECT_EQ(blocks("saveBlock", "vm_linetype").size(), 2u);
    ASSERT_EQ(standin::callsNamed("abort").size(), 1u);
}

class BlockMove : public HostTest {};

// The range runs from start up to but not including end. Three records of 56 bytes are 168 bytes,
// from 5 * 56 = 280 to 2 * 56 = 112. The long runs are 1000 records of 12 bytes, so two full
// buffers and 3808 bytes. Moving down goes front to back; moving up starts at the tail, at 1212 +
// 12000 - 4096 = 9116.
TEST_F(BlockMove, ChunkOffsets) {
    struct Case {
        const char* name;
        int dest, start, end;
        Blocks reads, writes;
    } cases[] = {
        {"three records down", 2, 5, 8, {{280, 168}}, {{112, 168}}},
        {"long run down", 50, 101, 1101, {{1212, 4096}, {5308, 4096}, {9404, 3808}},
         {{600, 4096}, {4696, 4096}, {8792, 3808}}},
        {"long run up", 201, 101, 1101, {{9116, 4096}, {5020, 4096}, {1212, 3808}},
         {{10316, 4096}, {6220, 4096}, {2412, 3808}}},
        {"onto itself", 5, 5, 8, {}, {}},
        {"empty range", 2, 8, 8, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin::reset();
        // Without a cached block there is no closing reload, so the expected reads hold the moved
        // chunks only.
        vm_sgmt2.store.cachedCount = 0;
        // The names starting with "long" select vm_sgmt1 with its 12-byte records, so renaming a
        // case can send it to the other array.
        if (std::string(c.name).find("long") != std::string::npos) {
            EXPECT_EQ(+vm_sgmt1.moveRange(c.dest, c.start, c.end, 4), 0);
            EXPECT_EQ(blocks("getBlock", "vm_sgmt1"), c.reads);
            EXPECT_EQ(blocks("saveBlock", "vm_sgmt1"), c.writes);
        } else {
            EXPECT_EQ(+vm_sgmt2.moveRange(c.dest, c.start, c.end, 4), 0);
            EXPECT_EQ(blocks("getBlock", "vm_sgmt2"), c.reads);
            EXPECT_EQ(blocks("saveBlock", "vm_sgmt2"), c.writes);
        }
    }
}

TEST_F(BlockMove, MovesDownAndLeavesTheTailAsItWas) {
    for (int i = 0; i < 10; ++i) vm_sgmt2[i].zStart = i;
    EXPECT_EQ(+vm_sgmt2.moveRange(2, 5, 8, 4), 0);
    // Elements 2 to 4 take the values 5, 6 and 7. Elements 5 to 7 keep theirs, because a move
    // neither clears its source nor closes the gap.
    const int expected[] = {0, 1, 5, 6, 7, 5, 6, 7, 8, 9};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(+vm_sgmt2[i].zStart, expected[i]) << i;
}

TEST_F(BlockMove, LongOverlappingMovesAreCorrect) {
    for (int i = 0; i < 3000; ++i) vm_sgmt1[i].count = static_cast<std::int16_t>(i);
    // The ranges are 51 records apart, 612 bytes and less than one buffer, so chunks taken in the
    // wrong order would overwrite source records still to be read.
    EXPECT_EQ(+vm_sgmt1.moveRange(50, 101, 1101, 4), 0);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(+vm_sgmt1[50 + i].count, 101 + i) << i;
    // Refilled because the first move already changed records 50 to 1049, part of which the second
    // move reads.
    for (int i = 0; i < 3000; ++i) vm_sgmt1[i].count = static_cast<std::int16_t>(i);
    EXPECT_EQ(+vm_sgmt1.moveRange(201, 101, 1101, 4), 0);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(+vm_sgmt1[201 + i].count, 101 + i) << i;
}

// An empty range is a success and returns 0, unlike the reversed range that gives -1, and it must
// not even grow the array.
TEST_F(BlockMove, EndZeroDoesNothingAtAll) {
    EXPECT_EQ(+vm_sgmt1.moveRange(0, 0, 0, 4), 0);
    EXPECT_TRUE(standin::calls().empty());
}

// The three records fit in one buffer, so one getBlock is the move itself and a second one can
// only be the reload.
TEST_F(BlockMove, ReloadsOnlyWithACachedBlock) {
    vm_sgmt1.store.cachedCount = 0;
    vm_sgmt1.moveRange(2, 5, 8, 4);
    EXPECT_EQ(blocks("getBlock", "vm_sgmt1").size(), 1u);
    standin::clearCalls();
    vm_sgmt1.store.cachedCount = 3;
    vm_sgmt1.moveRange(2, 5, 8, 4);
    EXPECT_EQ(blocks("getBlock", "vm_sgmt1").size(), 2u);
    // Clears the made-up count, as the array is shared by all tests in the program.
    vm_sgmt1.store.cachedCount = 0;
}

class StoreErrors : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // firstStoreError keeps the earliest code until it is cleared, so one left by an earlier
        // test would hide the code expected here.
        clearStoreErrors();
    }
};

// True when the address lies in the bytes the store currently holds, with the end excluded. The
// tests use it to tell a real element from the scratch one.
bool inStore(const VMAccess& store, const void* p) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return b >= store.data && b < store.data + store.allocatedBytes;
}

// vm_sgmt2[300] needs four steps; the steps before the refused one stay.
TEST_F(StoreErrors, ARefusedGrowthLandsOnScratchAndTheStoreKeepsWhatItHolds) {
    struct Case {
        const char* behaviour;
        // Counts reallocate calls from 1. Refusing step 3 leaves the 16384 bytes reached by step
        // 2, and the refused 20480 is the last size requested, so growth stops at the first
        // refusal.
        int refusedStep;
        std::uint32_t allocatedAfter;
        std::vector<long long> sizes;
    } cases[] = {
        {"the first step refused", 1, 8192, {12288}},
        {"the third step refused", 3, 16384, {12288, 16384, 20480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        // Element 10 needs only 616 bytes and causes no growth, so the refusal set up next hits
        // the access to element 300.
        vm_sgmt2[10].zStart = 42;
        standin::failAt(standin::Fault::reallocate, c.refusedStep, 9);
        zixstc2& e = vm_sgmt2[300];
        EXPECT_FALSE(inStore(vm_sgmt2.store, &e));
        EXPECT_EQ(vm_sgmt2.store.allocatedBytes, c.allocatedAfter);
        EXPECT_EQ(reallocSizes("vm_sgmt2"), c.sizes);
        EXPECT_EQ(firstStoreError(), 9);
        // Writing through the scratch reference is allowed but lost: it must not reach element 10,
        // nor show up later in the real element 300.
        e.zStart = 7;
        EXPECT_EQ(+vm_sgmt2[10].zStart, 42);
        // The next access grows again and reaches the element itself.
        EXPECT_EQ(+vm_sgmt2[300].zStart, 0);
        EXPECT_TRUE(inStore(vm_sgmt2.store, &vm_sgmt2[300]));
        // The refusal applied to one call only, so this growth runs through to the full size,
        // whichever step was refused before.
        EXPECT_EQ(vm_sgmt2.store.allocatedBytes, 24576u);
    }
}

TEST_F(StoreErrors, TheScratchElementReadsAsAFreshOne) {
    standin::failAt(standin::Fault::reallocate, 1, 9);
    vm_sgmt1[341].count = 77;
    // Refused a second time, because the array would otherwise grow and return the real element.
    // The 0 then shows that the scratch element is cleared each time it is handed out and does not
    // carry over the 77.
    standin::failAt(standin::Fault::reallocate, 1, 9);
    EXPECT_EQ(+vm_sgmt1[341].count, 0);
}

TEST_F(StoreErrors, AnArrayThatCannotGrowHandsOutOnlyWhatItHolds) {
    vm_sgmt4[5].refIndex = 9;
    // With no block size ensureCapacity returns 0 without growing, so the access itself has to
    // compare the element with the bytes held. Element 5 fits and raises no error; element 5000
    // gets scratch and kStoreShort.
    vm_sgmt4.store.blockBytes = 0;
    EXPECT_EQ(+vm_sgmt4[5].refIndex, 9);
    EXPECT_EQ(firstStoreError(), 0);
    EXPECT_FALSE(inStore(vm_sgmt4.store, &vm_sgmt4[5000]));
    EXPECT_EQ(firstStoreError(), kStoreShort);
    vm_sgmt4.store.blockBytes = 4096;

    // A next block that would wrap the 32-bit size is refused without a reallocate.
    clearStoreErrors();
    // A pretended size, one block below 4 GiB: adding 4096 gives 2^32, which wraps to 0 in 32
    // bits. The real 8192 has to be back before an element is accessed again, since bounds are
    // judged by this field.
    vm_sgmt4.store.allocatedBytes = 0xFFFFF000u;
    EXPECT_NE(vm_sgmt4.ensureCapacity(0x7FFFFFF0), 0);
    EXPECT_EQ(vm_sgmt4.store.allocatedBytes, 0xFFFFF000u);
    vm_sgmt4.store.allocatedBytes = 8192;
    EXPECT_NE(firstStoreError(), 0);
    EXPECT_TRUE(reallocSizes("vm_sgmt4").empty());
}

// A refused growth returns 0, not -1, which is kept for broken limits and a missing buffer.
// Callers learn of it from firstStoreError. No block may be read or written, as the destination
// lies outside the 8192 bytes still held.
TEST_F(StoreErrors, CopyAndMoveTouchNoBlockWhenTheirGrowthIsRefused) {
    vm_sgmt1[0].count = 5;
    standin::failAt(standin::Fault::reallocate, 1, 9);
    EXPECT_EQ(+vm_sgmt1.copy(1000, 0, 1, 4), 0);
    standin::failAt(standin::Fault::reallocate, 1, 9);
    EXPECT_EQ(+vm_sgmt1.moveRange(2000, 0, 1, 4), 0);
    EXPECT_TRUE(blocks("getBlock", "vm_sgmt1").empty());
    EXPECT_TRUE(blocks("saveBlock", "vm_sgmt1").empty());
    EXPECT_EQ(vm_sgmt1.store.allocatedBytes, 8192u);
    EXPECT_EQ(firstStoreError(), 9);
}

TEST_F(StoreErrors, EveryStoreCodeInACopyOrMoveGoesToAbortAndIsNoted) {
    struct Case {
        const char* behaviour;
        bool move;
        standin::Fault op;
        // Each case moves a single chunk, so the first getBlock reads the data and the second is
        // the reload of the cached block.
        int nth;
    } cases[] = {
        {"copy: a chunk not read", false, standin::Fault::getBlock, 1},
        {"copy: a chunk not written", false, standin::Fault::saveBlock, 1},
        {"copy: the cached block not re-read", false, standin::Fault::getBlock, 2},
        {"move: a chunk not read", true, standin::Fault::getBlock, 1},
        {"move: a chunk not written", true, standin::Fault::saveBlock, 1},
        {"move: the cached block not re-read", true, standin::Fault::getBlock, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetUp();
        // moveRange reloads only when a block is cached, so without this count the last case would
        // have no second getBlock to fail.
        vm_sgmt1.store.cachedCount = 3;
        standin::failAt(c.op, c.nth, 6);
        // The result is 0 in all six cases, so a store code can be seen only in the abort call and
        // in firstStoreError.
        EXPECT_EQ(c.move ? vm_sgmt1.moveRange(2, 5, 8, 4) : vm_sgmt1.copy(1, 0, 1, 4), 0);
        const auto aborts = standin::callsNamed("abort");
        ASSERT_EQ(aborts.size(), 1u);
        EXPECT_EQ(aborts[0].ints.at(0), 6);
        EXPECT_EQ(firstStoreError(), 6);
    }
}

}  // namespace
