// Chunked reading of CND records: what was read ahead stays in the chunk, and
// an unread remainder of a few bytes moves to its front before the next read.
// Relies only on fread and ferror, so it never needs a seekable input.
#include "cndread.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kHeaderBytes = 20;

bool isZeroRecord(const unsigned char* rec) {
    for (std::size_t i = 0; i < kCndRecordBytes; ++i)
        if (rec[i] != 0) return false;
    return true;
}

}  // namespace

bool CndRecordReader::fill(std::size_t need) {
    if (need > size_) return false;
    std::size_t have = pos_ == nullptr ? 0 : static_cast<std::size_t>(end_ - pos_);
    if (have >= need) return true;
    if (have > 0) std::memmove(chunk_, pos_, have);
    pos_ = chunk_;
    end_ = chunk_ + have;
    while (have < need && !done_) {
        const std::size_t want = size_ - have;
        errno = 0;
        const std::size_t got = std::fread(end_, 1, want, file_);
        end_ += got;
        have += got;
        // A short count means the end or an error; a terminal or pipe is not
        // asked again after its end.
        if (got < want) {
            done_ = true;
            if (std::ferror(file_)) readErrno_ = errno;
        }
    }
    return have >= need;
}

void CndRecordReader::skipPreamble() {
    if (fill(1) && pos_[0] == 'A') {
        std::size_t left = kHeaderBytes;
        while (left > 0 && fill(1)) {
            const std::size_t have = static_cast<std::size_t>(end_ - pos_);
            const std::size_t take = have < left ? have : left;
            pos_ += take;
            left -= take;
        }
    }
    while (fill(kCndRecordBytes) && isZeroRecord(pos_)) pos_ += kCndRecordBytes;
}
