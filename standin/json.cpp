// savzix: the design as one JSON object, written to a short-named temporary
// beside the file (links followed), renamed onto it: no partial file is left.
// Relies on mkstemp and an atomic replace (rename, or MoveFileEx on Windows);
// floats are printed with %.9g.
#if defined(_WIN32)
#  include <io.h>
#else
#  include <sys/stat.h>
#  include <unistd.h>
#endif

#include <cerrno>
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

using standin::detail::elementAt;

void appendFloat(std::string& out, float v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    out += buf;
}

void appendPair(std::string& out, float x, float y) {
    out += '[';
    appendFloat(out, x);
    out += ',';
    appendFloat(out, y);
    out += ']';
}

// The header is packed: its float fields are read through a copy.
float headerFloat(const ZixHeader* h, std::size_t offset) {
    float v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(h) + offset, sizeof v);
    return v;
}

void appendHeaderPair(std::string& out, const char* key, const ZixHeader* h, std::size_t offset) {
    out += ",\"";
    out += key;
    out += "\":";
    appendPair(out, headerFloat(h, offset), headerFloat(h, offset + sizeof(float)));
}

void appendField(std::string& out, const char* key, long long v) {
    out += ",\"";
    out += key;
    out += "\":";
    out += std::to_string(v);
}

std::string designJson(const ZixHeader* h, int segmentCount) {
    std::string out = "{\"format\":\"trovek-design\",\"version\":1,\n \"header\":{\"segmentCount\":";
    out += std::to_string(h->segmentCount);
    out += ",\"extent\":[";
    for (int k = 0; k < 4; ++k) {
        if (k > 0) out += ',';
        appendFloat(out, headerFloat(h, offsetof(ZixHeader, extent) + k * sizeof(float)));
    }
    out += ']';
    appendHeaderPair(out, "startPoint", h, offsetof(ZixHeader, startPoint));
    appendHeaderPair(out, "endPoint", h, offsetof(ZixHeader, endPoint));
    appendHeaderPair(out, "firstPoint", h, offsetof(ZixHeader, firstPoint));
    appendHeaderPair(out, "lastPoint", h, offsetof(ZixHeader, lastPoint));
    appendField(out, "heightTenth", h->heightTenth);
    appendField(out, "wideFlag", h->wideFlag);
    appendField(out, "option", h->option);
    out += ",\"heightSize\":";
    appendFloat(out, headerFloat(h, offsetof(ZixHeader, heightSize)));
    out += ",\"widthSize\":";
    appendFloat(out, headerFloat(h, offsetof(ZixHeader, widthSize)));
    out += "},\n \"segments\":[";

    for (int s = 0; s < segmentCount; ++s) {
        const zixstc1 r1 = elementAt(vm_sgmt1, s);
        const zixstc2 r2 = elementAt(vm_sgmt2, s);
        const zixstc3 r3 = elementAt(vm_sgmt3, s);
        const zixstc4 r4 = elementAt(vm_sgmt4, s);
        if (s > 0) out += ",\n  ";
        out += "{\"index\":" + std::to_string(s);
        appendField(out, "type", r1.type);
        appendField(out, "count", r1.count);
        appendField(out, "first", r3.first);
        appendField(out, "group", r1.group);
        appendField(out, "colour", r1.colour);
        appendField(out, "density", r1.density);
        appendField(out, "runStitchLength", r1.runStitchLength);
        appendField(out, "underlayType", r1.underlayType);
        appendField(out, "underlayLine", r1.underlayLine);
        appendField(out, "pull", r1.pull);
        appendField(out, "flags", r1.flags);
        appendField(out, "cornerMark", r3.cornerMark);
        appendField(out, "auxValue", r3.auxValue);
        appendField(out, "refIndex", r4.refIndex);
        appendField(out, "fillAngle", r2.fillAngle);
        appendField(out, "zStart", r2.zStart);
        appendField(out, "zCount", r2.zCount);
        out += ",\"points\":[";
        const long long first = r3.first;
        for (long long i = first; i < first + r1.count; ++i) {
            if (i > first) out += ',';
            appendPair(out, elementAt(vm_xcoord, i), elementAt(vm_ycoord, i));
        }
        out += "]}";
    }
    out += "]}";
    return out;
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
bool writeInto(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return failWithErrno();
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() || failWithErrno();
    if (std::fclose(f) != 0 && ok) ok = failWithErrno();
    return ok;
}
#endif

// Writes text to path through a temporary file beside the file path names
// (through its links), renamed onto it: true when in place; else saveErrno
// tells why.
bool writeReplacing(const char* path, const std::string& text) {
    std::string target = path;
#if !defined(_WIN32)
    if (!followLinks(&target)) return failWithErrno();
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) return writeInto(target, text);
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
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) ok = failWithErrno();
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
        return writeReplacing(path, designJson(header, segmentCount)) ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

namespace standin {
int lastSaveErrno() { return saveErrno; }
}  // namespace standin
