// The chunked record reader: the header decision, the leading-zero skip and
// records that straddle a chunk's end give the same records at every chunk
// size; a read error stops the records and is reported as one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cnd/cndread.h"
#include "support/cndbuilder.h"

namespace {

using namespace cndtest;

const Record kZero = raw(0, 0, 0, 0, 0);

// Every record the reader gives for bytes, read through a chunk of chunkBytes.
std::vector<Record> recordsOf(const std::string& bytes, std::size_t chunkBytes) {
    TempDir dir;
    const std::string path = dir.write("in.cnd", bytes);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) throw std::runtime_error("cannot open " + path);
    std::vector<unsigned char> chunk(chunkBytes);
    CndRecordReader reader(f, chunk.data(), chunk.size());
    reader.skipPreamble();
    std::vector<Record> out;
    readRecords(&reader, [&out](const unsigned char* rec) {
        out.push_back(raw(rec[0], rec[1], rec[2], rec[3], rec[4]));
        return 0;
    });
    EXPECT_FALSE(reader.failed());
    std::fclose(f);
    return out;
}

TEST(CndRead, SameRecordsAtEveryChunkSize) {
    const Record a = plain(1, 1), b = plain(2, 2), c = function(20, 0, 7);
    const std::string nineZeros(9 * kCndRecordBytes, '\0');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Record> records;
    } cases[] = {
        {"empty file", "", {}},
        {"short file with 'A' first", "A\x01\x02\x03\x04\x05\x06", {}},
        {"header only", encode({}), {}},
        {"short file without header: one record and a rest", encode({a}, false, "\x01\x02"), {a}},
        {"no header", encode({a, b, c}, false), {a, b, c}},
        {"header", encode({a, b, c}), {a, b, c}},
        {"header then zero records only", encode({kZero, kZero, kZero}), {}},
        {"zero records then records", encode({kZero, kZero, a, b}), {a, b}},
        {"zero records across chunk ends, no header", nineZeros + encode({a}, false), {a}},
        {"a zero record after the first is kept", encode({kZero, a, kZero, b}), {a, kZero, b}},
        {"short last record", encode({a, b}, true, "\x07\x01\x02\x03"), {a, b}},
        {"a zero-byte rest after the records", encode({a}, true, std::string(4, '\0')), {a}},
    };
    // 5: one record a chunk; 7, 12, 23: records and the header split at every
    // offset; the driver's own size.
    for (std::size_t chunk : {std::size_t{5}, std::size_t{7}, std::size_t{12}, std::size_t{23}, kCndChunkBytes}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + ", chunk " + std::to_string(chunk));
            EXPECT_EQ(recordsOf(k.bytes, chunk), k.records);
        }
    }
}

TEST(CndRead, RecordsAcrossTheEndsOfFullSizeChunks) {
    // 70,000 distinct records without a header: 350,000 bytes over six chunks,
    // whose ends fall inside records (65,536 is not a multiple of 5).
    std::vector<Record> recs;
    for (int i = 0; i < 70000; ++i) recs.push_back(plain(i % 40000, i / 40000 + 1));
    EXPECT_EQ(recordsOf(encode(recs, false), kCndChunkBytes), recs);
    // The same behind a header and 20,000 zero records, which fill the first chunk.
    const std::string zeros(20000 * kCndRecordBytes, '\0');
    EXPECT_EQ(recordsOf(encode({}) + zeros + encode(recs, false), kCndChunkBytes), recs);
}

TEST(CndRead, ARecordOfChunkSizeBelowOneRecordGivesNothing) {
    EXPECT_TRUE(recordsOf(encode({plain(1, 1)}, false), 4).empty());
}

TEST(CndRead, TheLoopEndsAtAHandlersCode) {
    TempDir dir;
    const std::string path = dir.write("in.cnd", encode({plain(1, 1), plain(2, 2), plain(3, 3)}));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char chunk[kCndChunkBytes];
    CndRecordReader reader(f, chunk, sizeof chunk);
    reader.skipPreamble();
    int seen = 0;
    EXPECT_EQ(readRecords(&reader, [&seen](const unsigned char*) { return ++seen == 2 ? 9 : 0; }), 9);
    EXPECT_EQ(seen, 2);
    std::fclose(f);
}

#if defined(__GLIBC__)
// A stream whose reads give the first `good` bytes of `bytes`, then fail with EIO.
struct FailingSource {
    std::string bytes;
    std::size_t good, at = 0;
};

ssize_t readFailing(void* cookie, char* buf, std::size_t size) {
    auto* src = static_cast<FailingSource*>(cookie);
    if (src->at >= src->good) {
        errno = EIO;
        return -1;
    }
    const std::size_t n = std::min(size, src->good - src->at);
    std::memcpy(buf, src->bytes.data() + src->at, n);
    src->at += n;
    return static_cast<ssize_t>(n);
}

TEST(CndRead, AnErrorPartWayGivesTheRecordsBeforeItAndIsReported) {
    const Record a = plain(1, 1), b = plain(2, 2);
    for (std::size_t chunk : {std::size_t{5}, std::size_t{12}, kCndChunkBytes}) {
        SCOPED_TRACE(chunk);
        // Two whole records and three bytes of the third arrive, then the error.
        FailingSource src{encode({a, b, plain(3, 3), plain(4, 4)}, false), 13};
        std::FILE* f = fopencookie(&src, "rb", cookie_io_functions_t{readFailing, nullptr, nullptr, nullptr});
        ASSERT_NE(f, nullptr);
        std::vector<unsigned char> buffer(chunk);
        CndRecordReader reader(f, buffer.data(), buffer.size());
        reader.skipPreamble();
        std::vector<Record> got;
        EXPECT_EQ(readRecords(&reader, [&got](const unsigned char* rec) {
                      got.push_back(raw(rec[0], rec[1], rec[2], rec[3], rec[4]));
                      return 0;
                  }),
                  0);
        EXPECT_EQ(got, (std::vector<Record>{a, b}));
        EXPECT_TRUE(reader.failed());
        EXPECT_EQ(reader.readErrno(), EIO);
        EXPECT_EQ(reader.next(), nullptr);  // and it does not read again
        std::fclose(f);
    }
}
#endif

#if !defined(_WIN32)
// A directory opens for reading here but every read fails (on Windows it does not open).
TEST(CndRead, AReadErrorEndsTheRecordsAndIsReported) {
    TempDir dir;
    std::FILE* f = std::fopen(dir.path().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char chunk[64];
    CndRecordReader reader(f, chunk, sizeof chunk);
    reader.skipPreamble();
    EXPECT_EQ(reader.next(), nullptr);
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.readErrno(), EISDIR);
    std::fclose(f);
}
#endif

}  // namespace
