// The records of a CND file, read ahead in large chunks. The optional header
// and the leading all-zero records are skipped inside what was read, never by
// seeking back, so a pipe gives the same records as a regular file.
#pragma once

#include <cstddef>
#include <cstdio>

constexpr std::size_t kCndRecordBytes = 5;
constexpr std::size_t kCndChunkBytes = 64 * 1024;

class CndRecordReader {
public:
    // Reads file (not owned) through chunk, a buffer of size bytes (at least
    // one record; kCndChunkBytes in the driver).
    CndRecordReader(std::FILE* file, unsigned char* chunk, std::size_t size)
        : file_(file), chunk_(chunk), size_(size < kCndRecordBytes ? 0 : size) {}

    // Skips the 20-byte header when the first byte is 'A' (all of a shorter
    // file), then every all-zero record before the first other one.
    void skipPreamble();

    // The next whole record, valid until the next call; null at the end of the
    // input (a short last record is dropped) or after a read error.
    const unsigned char* next() {
        if (static_cast<std::size_t>(end_ - pos_) < kCndRecordBytes && !fill(kCndRecordBytes)) return nullptr;
        const unsigned char* rec = pos_;
        pos_ += kCndRecordBytes;
        return rec;
    }

    // True once a read has failed (the stream's error indicator); readErrno()
    // is errno as that read left it.
    bool failed() const { return std::ferror(file_) != 0; }
    int readErrno() const { return readErrno_; }

private:
    // Reads until need bytes (at most size) are unread: false when the input
    // ends or fails first.
    bool fill(std::size_t need);

    std::FILE* file_;
    unsigned char* chunk_;
    std::size_t size_;
    unsigned char* pos_ = nullptr;
    unsigned char* end_ = nullptr;
    bool done_ = false;  // end of input or a read error: never read again
    int readErrno_ = 0;
};

// Hands every record to handle(rec) until it returns nonzero: that code, or 0
// when the records run out (ask reader->failed() whether a read failed).
template <class Handle>
int readRecords(CndRecordReader* reader, Handle handle) {
    while (const unsigned char* rec = reader->next()) {
        const int r = handle(rec);
        if (r != 0) return r;
    }
    return 0;
}
