// savzix: the design as one JSON object, written to a short-named temporary
// beside the file (links followed), renamed onto it: no partial file is left,
// and a SIGINT, SIGTERM or SIGHUP that ends the process mid-save removes the
// temporary. A named descriptor (/dev/stdout), a device or a pipe is written
// into instead. Relies on mkstemp, an atomic replace (rename, or MoveFileEx on
// Windows) and POSIX signals; floats are printed as %.9g would print them,
// through std::to_chars. The text goes to the file piece by piece through a
// fixed buffer, so a large design needs no memory of its size.
#if defined(_WIN32)
#  include <io.h>
#else
#  include <fcntl.h>
#  include <signal.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

#include <atomic>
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

// Writes the design's text to the open file fd and closes it: true when all
// of it was written.
bool writeAndClose(int fd, const ZixHeader* h, int segmentCount) {
    std::FILE* f = fdopen(fd, "wb");
    if (f == nullptr) {
        failWithErrno();
        close(fd);
        return false;
    }
    bool ok = writeDesign(f, h, segmentCount) || failWithErrno();
    if (std::fclose(f) != 0 && ok) ok = failWithErrno();
    return ok;
}

#if !defined(_WIN32)
// The decimal descriptor number text stands for, as the system's fd
// directories spell it (no sign, no leading zero); -1 for anything else.
int descriptorNumber(const std::string& text) {
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) return -1;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The descriptor of this process that path names by one of the system's
// names for one (/dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N, /proc/thread-self/fd/N, /proc/PID/fd/N of our own PID),
// read as text with empty and "." components dropped; -1 for any other path.
int descriptorNamedBy(const std::string& path) {
    if (path.empty() || path[0] != '/') return -1;
    std::string tidy;
    for (std::size_t at = 0; at < path.size();) {
        std::size_t next = path.find('/', at);
        if (next == std::string::npos) next = path.size();
        const std::string part = path.substr(at, next - at);
        if (!part.empty() && part != ".") tidy += "/" + part;
        at = next + 1;
    }
    if (tidy == "/dev/stdin") return 0;
    if (tidy == "/dev/stdout") return 1;
    if (tidy == "/dev/stderr") return 2;
    const std::size_t slash = tidy.rfind('/');
    const std::string dir = tidy.substr(0, slash);
    const bool ours = dir == "/dev/fd" || dir == "/proc/self/fd" || dir == "/proc/thread-self/fd" ||
                      dir == "/proc/" + std::to_string(getpid()) + "/fd";
    return ours ? descriptorNumber(tidy.substr(slash + 1)) : -1;
}

// Follows symbolic links from *path to where they end (a file that need not
// exist yet), stopping at a name of an open descriptor, whose number goes to
// *descriptor (else -1): what such a name links to is the descriptor's file,
// not a path. False with errno set on a loop or a link that cannot be read.
bool followLinks(std::string* path, int* descriptor) {
    for (int hops = 0;; ++hops) {
        if ((*descriptor = descriptorNamedBy(*path)) >= 0) return true;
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

// An open descriptor is written through a copy of itself, as it was opened:
// at its offset, appending when it appends; the descriptor stays open.
bool writeThrough(int descriptor, const ZixHeader* h, int segmentCount) {
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0) return failWithErrno();
    if ((flags & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return failWithErrno();
    }
    const int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return failWithErrno();
    return writeAndClose(copy, h, segmentCount);
}

// Devices, pipes and terminals cannot be replaced: the text is written into
// what path names (never created, and a terminal never becomes ours).
bool writeInto(const char* path, const ZixHeader* h, int segmentCount) {
    const int fd = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failWithErrno();
    return writeAndClose(fd, h, segmentCount);
}

// The temporary of the save in progress, for the signal handler; null
// outside the time it exists.
std::atomic<const char*> pendingTemporary{nullptr};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Removes the temporary, then ends the process as the signal would have:
// SA_RESETHAND gave it back its default action, and the raised signal is
// delivered as the handler returns. Only async-signal-safe calls.
void removeTemporaryAndEnd(int signal) {
    const int savedErrno = errno;
    if (const char* name = pendingTemporary.load()) unlink(name);
    raise(signal);
    errno = savedErrno;
}

// Blocks the ending signals in this thread while it lives.
class EndingSignalsBlocked {
public:
    EndingSignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kEndingSignals) sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &before_);
    }
    ~EndingSignalsBlocked() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
    EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

private:
    sigset_t before_;
};
#endif

// The save's temporary file. While it exists, a SIGINT, SIGTERM or SIGHUP
// that would end the process removes it first; signals a host handles or
// ignores are left to it, and every disposition is as it was afterwards.
class Temporary {
public:
    Temporary() {
#if !defined(_WIN32)
        struct sigaction removing {};
        removing.sa_handler = removeTemporaryAndEnd;
        removing.sa_flags = SA_RESETHAND;
        sigemptyset(&removing.sa_mask);
        for (int s : kEndingSignals) sigaddset(&removing.sa_mask, s);
        for (std::size_t k = 0; k < kSignals; ++k) {
            struct sigaction& was = before_[k];
            caught_[k] = sigaction(kEndingSignals[k], nullptr, &was) == 0 && (was.sa_flags & SA_SIGINFO) == 0 &&
                         was.sa_handler == SIG_DFL && sigaction(kEndingSignals[k], &removing, nullptr) == 0;
        }
#endif
    }
    ~Temporary() {
#if !defined(_WIN32)
        EndingSignalsBlocked blocked;  // a signal meanwhile finds the old disposition
        pendingTemporary.store(nullptr);
        for (std::size_t k = 0; k < kSignals; ++k)
            if (caught_[k]) sigaction(kEndingSignals[k], &before_[k], nullptr);
#endif
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // Creates the file from the mkstemp template *name, which must outlive
    // this object: its descriptor, or -1 with errno set.
    int create(std::string* name) {
#if defined(_WIN32)
        return mkstemp(name->data());
#else
        EndingSignalsBlocked blocked;  // no signal between the file and its record
        const int fd = mkstemp(name->data());
        if (fd >= 0) pendingTemporary.store(name->c_str());
        return fd;
#endif
    }

private:
#if !defined(_WIN32)
    static constexpr std::size_t kSignals = sizeof kEndingSignals / sizeof kEndingSignals[0];
    struct sigaction before_[kSignals];
    bool caught_[kSignals];
#endif
};

// Writes the design's text to path: through the descriptor path names, into
// a device or pipe, or else through a temporary file beside the file path
// names (through its links), renamed onto it. True when in place; else
// saveErrno tells why.
bool save(const char* path, const ZixHeader* h, int segmentCount) {
    std::string target = path;
#if !defined(_WIN32)
    int descriptor = -1;
    if (!followLinks(&target, &descriptor)) return failWithErrno();
    if (descriptor >= 0) return writeThrough(descriptor, h, segmentCount);
    struct stat existing;
    const bool exists = stat(path, &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) return writeInto(path, h, segmentCount);
#endif
    // A short name: the target's own name may already be as long as the system allows.
    std::string tmp = directoryOf(target) + ".trovek-XXXXXX";
    Temporary temporary;
    const int fd = temporary.create(&tmp);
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
    if (fchmod(fd, mode) != 0) {
        failWithErrno();
        close(fd);
        ok = false;
    }
#endif
    if (ok) ok = writeAndClose(fd, h, segmentCount);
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
        return save(path, header, segmentCount) ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

namespace standin {
int lastSaveErrno() { return saveErrno; }

int namedDescriptor(const char* path) {
#if defined(_WIN32)
    (void)path;
    return -1;
#else
    std::string target = path != nullptr ? path : "";
    int descriptor = -1;
    return followLinks(&target, &descriptor) ? descriptor : -1;
#endif
}
}  // namespace standin
