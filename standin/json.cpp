// savzix: the design as one JSON object, written to a short-named temporary
// beside the file (links followed), renamed onto it: no partial file is left.
// Relies on mkstemp and an atomic replace (rename, or MoveFileEx on Windows);
// floats are printed as %.9g would print them, through std::to_chars. The
// text goes to the file piece by piece through a fixed buffer, so a large
// design needs no memory of its size.
#if defined(_WIN32)
#  include <io.h>
#else
#  include <sys/stat.h>
#  include <unistd.h>
#endif

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../host/Drevan.h"
#include "../host/Tamlet.h"
#include "internal.h"

#if defined(_WIN32)
#  define WIN32_LEAN_AND_MEAN
#  ifndef NOMINMAX
#    define NOMINMAX  // the host's min and max are functions
#  endif
#  include <windows.h>
#endif

namespace {

using standin::detail::elementWithin;
using standin::detail::readableCount;

// Longest texts: a float as %.9g ("-1.17549435e-38") or null, a 64-bit
// integer, a segment before its points (under 240 characters of keys and
// punctuation, 18 integers), a point, and the header (14 floats, 4 integers).
constexpr std::size_t kFloatText = 16;
constexpr std::size_t kIntegerText = 20;
constexpr std::size_t kSegmentText = 240 + 18 * kIntegerText;
constexpr std::size_t kPointText = 2 * kFloatText + 3;
constexpr std::size_t kHeaderText = 240 + 14 * kFloatText + 4 * kIntegerText;

// The design's text, written through a cursor into a fixed buffer that goes
// to the file whenever the next piece might not fit in what is left.
class Out {
public:
    explicit Out(std::FILE* file) : file_(file) {}
    // Makes sure n (at most the buffer's size) more bytes fit.
    void room(std::size_t n) {
        if (sizeof buffer_ - at_ < n) flush();
    }
    template <std::size_t N>
    void put(const char (&literal)[N]) {
        std::memcpy(buffer_ + at_, literal, N - 1);
        at_ += N - 1;
    }
    void put(char c) { buffer_[at_++] = c; }
    void integer(long long v) { at_ = static_cast<std::size_t>(std::to_chars(cursor(), end(), v).ptr - buffer_); }
    // %.9g of the float's exact value (to_chars gives printf's text), null when not finite.
    void real(float v) {
        if (!std::isfinite(v)) {
            put("null");
            return;
        }
        at_ = static_cast<std::size_t>(
            std::to_chars(cursor(), end(), static_cast<double>(v), std::chars_format::general, 9).ptr - buffer_);
    }
    void pair(float x, float y) {
        put('[');
        real(x);
        put(',');
        real(y);
        put(']');
    }
    // Hands what is buffered to the file: false, with errno as the failed
    // write left it, once any write has failed (later ones are skipped).
    bool flush() {
        if (ok_ && at_ > 0 && std::fwrite(buffer_, 1, at_, file_) != at_) {
            ok_ = false;
            errno_ = errno;
        }
        at_ = 0;
        if (!ok_) errno = errno_;
        return ok_;
    }

private:
    char* cursor() { return buffer_ + at_; }
    char* end() { return buffer_ + sizeof buffer_; }

    std::FILE* file_;
    std::size_t at_ = 0;
    bool ok_ = true;
    int errno_ = 0;
    char buffer_[64 * 1024];
};

// The header is packed: its float fields are read through a copy.
float headerFloat(const ZixHeader* h, std::size_t offset) {
    float v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(h) + offset, sizeof v);
    return v;
}

void headerPair(Out& out, const ZixHeader* h, std::size_t offset) {
    out.pair(headerFloat(h, offset), headerFloat(h, offset + sizeof(float)));
}

// Writes the design's text to file: false, with errno as the failed write
// left it, when a write failed.
bool writeDesign(std::FILE* file, const ZixHeader* h, int segmentCount) {
    // Saving changes no array: what each can be read for is taken once.
    const std::uint32_t n1 = readableCount(vm_sgmt1), n2 = readableCount(vm_sgmt2);
    const std::uint32_t n3 = readableCount(vm_sgmt3), n4 = readableCount(vm_sgmt4);
    const std::uint32_t nx = readableCount(vm_xcoord), ny = readableCount(vm_ycoord);
    Out out(file);

    out.room(kHeaderText);
    out.put("{\"format\":\"trovek-design\",\"version\":1,\n \"header\":{\"segmentCount\":");
    out.integer(h->segmentCount);
    out.put(",\"extent\":[");
    for (int k = 0; k < 4; ++k) {
        if (k > 0) out.put(',');
        out.real(headerFloat(h, offsetof(ZixHeader, extent) + k * sizeof(float)));
    }
    out.put("],\"startPoint\":");
    headerPair(out, h, offsetof(ZixHeader, startPoint));
    out.put(",\"endPoint\":");
    headerPair(out, h, offsetof(ZixHeader, endPoint));
    out.put(",\"firstPoint\":");
    headerPair(out, h, offsetof(ZixHeader, firstPoint));
    out.put(",\"lastPoint\":");
    headerPair(out, h, offsetof(ZixHeader, lastPoint));
    out.put(",\"heightTenth\":");
    out.integer(h->heightTenth);
    out.put(",\"wideFlag\":");
    out.integer(h->wideFlag);
    out.put(",\"option\":");
    out.integer(h->option);
    out.put(",\"heightSize\":");
    out.real(headerFloat(h, offsetof(ZixHeader, heightSize)));
    out.put(",\"widthSize\":");
    out.real(headerFloat(h, offsetof(ZixHeader, widthSize)));
    out.put("},\n \"segments\":[");

    for (int s = 0; s < segmentCount; ++s) {
        const zixstc1 r1 = elementWithin(vm_sgmt1, n1, s);
        const zixstc2 r2 = elementWithin(vm_sgmt2, n2, s);
        const zixstc3 r3 = elementWithin(vm_sgmt3, n3, s);
        const zixstc4 r4 = elementWithin(vm_sgmt4, n4, s);
        out.room(kSegmentText);
        if (s > 0) out.put(",\n  ");
        out.put("{\"index\":");
        out.integer(s);
        out.put(",\"type\":");
        out.integer(r1.type);
        out.put(",\"count\":");
        out.integer(r1.count);
        out.put(",\"first\":");
        out.integer(r3.first);
        out.put(",\"group\":");
        out.integer(r1.group);
        out.put(",\"colour\":");
        out.integer(r1.colour);
        out.put(",\"density\":");
        out.integer(r1.density);
        out.put(",\"runStitchLength\":");
        out.integer(r1.runStitchLength);
        out.put(",\"underlayType\":");
        out.integer(r1.underlayType);
        out.put(",\"underlayLine\":");
        out.integer(r1.underlayLine);
        out.put(",\"pull\":");
        out.integer(r1.pull);
        out.put(",\"flags\":");
        out.integer(r1.flags);
        out.put(",\"cornerMark\":");
        out.integer(r3.cornerMark);
        out.put(",\"auxValue\":");
        out.integer(r3.auxValue);
        out.put(",\"refIndex\":");
        out.integer(r4.refIndex);
        out.put(",\"fillAngle\":");
        out.integer(r2.fillAngle);
        out.put(",\"zStart\":");
        out.integer(r2.zStart);
        out.put(",\"zCount\":");
        out.integer(r2.zCount);
        out.put(",\"points\":[");
        const long long first = r3.first;
        for (long long i = first; i < first + r1.count; ++i) {
            out.room(kPointText);
            if (i > first) out.put(',');
            out.pair(elementWithin(vm_xcoord, nx, i), elementWithin(vm_ycoord, ny, i));
        }
        out.room(8);
        out.put("]}");
    }
    out.room(8);
    out.put("]}");
    return out.flush();
}

int saveErrno = 0;  // errno of the last save's failed step; 0 after a success

// Records errno as the failed step left it; false, for the caller to return.
bool failWithErrno() {
    saveErrno = errno;
    return false;
}

// Moves from onto to, replacing it: true when done. Windows' rename refuses an
// existing target.
bool replaceFile(const char* from, const char* to) {
#if defined(_WIN32)
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0) return true;
    const DWORD why = GetLastError();
    errno = why == ERROR_ACCESS_DENIED ? EACCES : why == ERROR_PATH_NOT_FOUND ? ENOENT : EIO;
    return false;
#else
    return std::rename(from, to) == 0;
#endif
}

// The directory part of path with its separator, "" for a bare name.
std::string directoryOf(const std::string& path) {
#if defined(_WIN32)
    const std::size_t slash = path.find_last_of("/\\:");
#else
    const std::size_t slash = path.rfind('/');
#endif
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

#if !defined(_WIN32)
// Follows symbolic links from *path to where they end (a file that need not
// exist yet): false with errno set on a loop or a link that cannot be read.
bool followLinks(std::string* path) {
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (lstat(path->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        if (hops == 40) {
            errno = ELOOP;
            return false;
        }
        std::string target(static_cast<std::size_t>(st.st_size) + 256, '\0');
        const ssize_t n = readlink(path->c_str(), target.data(), target.size());
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) >= target.size()) {  // the link grew meanwhile
            errno = ENAMETOOLONG;
            return false;
        }
        target.resize(static_cast<std::size_t>(n));
        *path = target[0] == '/' ? target : directoryOf(*path) + target;
    }
}

// Devices and pipes cannot be replaced: the text is written into them.
bool writeInto(const std::string& path, const ZixHeader* h, int segmentCount) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return failWithErrno();
    bool ok = writeDesign(f, h, segmentCount) || failWithErrno();
    if (std::fclose(f) != 0 && ok) ok = failWithErrno();
    return ok;
}
#endif

// Writes the design's text to path through a temporary file beside the file
// path names (through its links), renamed onto it: true when in place; else
// saveErrno tells why.
bool writeReplacing(const char* path, const ZixHeader* h, int segmentCount) {
    std::string target = path;
#if !defined(_WIN32)
    if (!followLinks(&target)) return failWithErrno();
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) return writeInto(target, h, segmentCount);
#endif
    // A short name: the target's own name may already be as long as the system allows.
    std::string tmp = directoryOf(target) + ".trovek-XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) return failWithErrno();
    bool ok = true;
#if !defined(_WIN32)
    // mkstemp makes the file 0600: an existing file keeps its permissions, a
    // new one gets what a plain create would give it.
    mode_t mode = 0;
    if (exists) {
        mode = existing.st_mode & 0777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) ok = failWithErrno();
#endif
    std::FILE* f = ok ? fdopen(fd, "wb") : nullptr;
    if (f == nullptr) {
        if (ok) ok = failWithErrno();
        close(fd);
        std::remove(tmp.c_str());
        return false;
    }
    if (!writeDesign(f, h, segmentCount)) ok = failWithErrno();
    if (std::fflush(f) != 0 && ok) ok = failWithErrno();
    if (std::fclose(f) != 0 && ok) ok = failWithErrno();
    if (ok && !replaceFile(tmp.c_str(), target.c_str())) ok = failWithErrno();
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

}  // namespace

int savzix(char* path, ZixHeader* header, int a, int segmentCount, int b) {
    standin::detail::record("savzix", {a, segmentCount, b}, {}, path);
    saveErrno = 0;
    int code = 0;
    if (standin::detail::injected(standin::Fault::savzix, &code)) return code;
    if (path == nullptr || header == nullptr) return 1;
    try {
        return writeReplacing(path, header, segmentCount) ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

namespace standin {
int lastSaveErrno() { return saveErrno; }
}  // namespace standin
