// savzix: the design as one JSON object, written to a temporary file beside
// the target and renamed into place, so a failed save leaves no partial file.
// Relies on mkstemp and an atomic replace (rename, or MoveFileEx on Windows);
// floats are printed as %.9g prints them.
#if defined(_WIN32)
#  include <io.h>
#else
#  include <sys/stat.h>
#  include <unistd.h>
#endif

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

using standin::detail::elementAt;

void appendFloat(std::string& out, float v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    // The text of printf's %.9g (to_chars with a precision is defined as
    // printf), several times faster, which a fuzzer saving every input needs.
    char buf[32];
    const std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 9);
    out.append(buf, r.ptr);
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

// Moves from onto to, replacing it: true when done. Windows' rename refuses an
// existing target.
bool replaceFile(const char* from, const char* to) {
#if defined(_WIN32)
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from, to) == 0;
#endif
}

// Writes text to path through a temporary beside it: true when in place.
bool writeReplacing(const char* path, const std::string& text) {
    std::string tmp = std::string(path) + ".tmp-XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = true;
#if !defined(_WIN32)
    // mkstemp makes the file 0600; give it the mode a plain create would.
    const mode_t mask = umask(0);
    umask(mask);
    ok = fchmod(fd, 0666 & ~mask) == 0;
#endif
    std::FILE* f = fdopen(fd, "wb");
    if (f == nullptr) {
        close(fd);
        std::remove(tmp.c_str());
        return false;
    }
    ok = ok && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    ok = ok && replaceFile(tmp.c_str(), path);
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

}  // namespace

int savzix(char* path, ZixHeader* header, int a, int segmentCount, int b) {
    standin::detail::record("savzix", {a, segmentCount, b}, {}, path);
    int code = 0;
    if (standin::detail::injected(standin::Fault::savzix, &code)) return code;
    if (path == nullptr || header == nullptr) return 1;
    try {
        return writeReplacing(path, designJson(header, segmentCount)) ? 0 : 1;
    } catch (...) {
        return 1;
    }
}
