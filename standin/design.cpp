// The host's design engine and stitch settings: the globals, the segment
// count, new segment slots, point storage, settings records, reviews, error
// reports and the status line. Each call is logged while a test records;
// some can be made to fail.
#include <cerrno>
#include <utility>

#include "../arrays/parray_impl.h"
#include "../host/Drevan.h"
#include "../host/Tamlet.h"
#include "internal.h"

HOST_API double gmxscale;
HOST_API int maxstlin;
HOST_API int gpull;
HOST_API std::uint8_t gstlength;
HOST_API int newdens;
HOST_API int newfd;
HOST_API std::uint8_t ggroup;
HOST_API int wcolor;
HOST_API int wcol;
HOST_API std::uint8_t goffset[8];
HOST_API int gnoffset;
HOST_API std::uint8_t gundtype;
HOST_API std::uint8_t gundline;

HOST_API userfile u;
HOST_API char version[16];
HOST_API std::uint8_t gprogram;
HOST_API std::int32_t xycount;
HOST_API int gnprogstc;

namespace {
int segmentCount = 0;
int lastInitialised = -1;  // the slot of the newest initk, for lastOpenedSlot()
}

namespace standin::detail {

void zeroGlobals() {
    gmxscale = 0.0;
    maxstlin = gpull = newdens = newfd = wcolor = wcol = gnoffset = 0;
    gstlength = ggroup = gundtype = gundline = 0;
    std::memset(goffset, 0, sizeof goffset);
    std::memset(&u, 0, sizeof u);
    std::memset(version, 0, sizeof version);
    gprogram = 0;
    xycount = 0;
    gnprogstc = 0;
    segmentCount = 0;
    lastInitialised = -1;
}

}  // namespace standin::detail

int standin::lastOpenedSlot() { return lastInitialised; }

long long standin::pointTotal(int segments) {
    const std::uint32_t readable = standin::detail::readableCount(vm_sgmt1);
    long long total = 0;
    for (int s = 0; s < segments; ++s) {
        const int count = standin::detail::elementWithin(vm_sgmt1, readable, s).count;
        if (count > 0) total += count;
    }
    return total;
}

// The count is state like the globals, read on every record: not logged.
// The count is read at nearly every step; only its changes are recorded.
int getVMSegmentCount() { return segmentCount; }
void incVMSegmentCount(int delta) {
    standin::detail::record("incVMSegmentCount", {delta});
    segmentCount = static_cast<int>(static_cast<unsigned>(segmentCount) + static_cast<unsigned>(delta));
}
void setVMSegmentCount(int count) {
    standin::detail::record("setVMSegmentCount", {count});
    segmentCount = count;
}

int initk(int segment) {
    standin::detail::record("initk", {segment});
    lastInitialised = segment;
    std::memset(&vm_sgmt1[segment], 0, sizeof(zixstc1));
    std::memset(&vm_sgmt2[segment], 0, sizeof(zixstc2));
    std::memset(&vm_sgmt3[segment], 0, sizeof(zixstc3));
    std::memset(&vm_sgmt4[segment], 0, sizeof(zixstc4));
    return 0;
}

int delXForm(std::int32_t first, std::int32_t last) {
    standin::detail::record("delXForm", {first, last});
    return 0;
}

int addpoint1(double x, double y, std::int32_t* scratch, int mode, std::int32_t* pointCount) {
    (void)scratch;
    standin::detail::record("addpoint1", {mode, pointCount != nullptr ? *pointCount : -1}, {x, y});
    int code = 0;
    if (standin::detail::injected(standin::Fault::addpoint1, &code)) return code;
    if (pointCount == nullptr) return 1;
    const std::int32_t i = *pointCount;
    vm_xcoord[i] = static_cast<float>(x);
    vm_ycoord[i] = static_cast<float>(y);
    vm_linetype[i] = 0;
    *pointCount = i + 1;
    return 0;
}

int tatstore(int segment) {
    if (!standin::detail::recordingOn) return 0;
    try {
        standin::Call c;
        c.name = "tatstore";
        c.ints = {segment};
        standin::SettingsSnapshot& s = c.settings;
        s.gpull = gpull;
        s.newdens = newdens;
        s.newfd = newfd;
        s.wcolor = wcolor;
        s.wcol = wcol;
        s.gnoffset = gnoffset;
        s.gstlength = gstlength;
        s.ggroup = ggroup;
        s.gundtype = gundtype;
        s.gundline = gundline;
        std::memcpy(s.goffset, goffset, sizeof s.goffset);
        standin::detail::keep(std::move(c));
    } catch (...) {
    }
    return 0;
}

int ssegment(int segment, int type, int a, int b, int c, double option, int d, double e) {
    standin::detail::record("ssegment", {segment, type, a, b, c, d}, {option, e});
    int code = 0;
    if (standin::detail::injected(standin::Fault::ssegment, &code)) return code;
    return 0;
}

int reviewZ(std::int32_t* zStart, int zCount, int segment) {
    // zStart points into a packed record: read it bytewise.
    std::int32_t start = 0;
    if (zStart != nullptr) std::memcpy(&start, zStart, sizeof start);
    standin::detail::record("reviewZ", {start, zCount, segment});
    int code = 0;
    if (standin::detail::injected(standin::Fault::reviewZ, &code)) return code;
    return 0;
}

int error(int code, int module, int severity, int limit, int reserved, const char* text) {
    const int reason = errno;  // as the reporter left it, for the sink
    standin::detail::record("error", {code, module, severity, limit, reserved}, {}, text);
    errno = reason;
    standin::detail::callErrorSink(code, text);
    return 0;
}

void statlnPleaseWait(int on) { standin::detail::record("statlnPleaseWait", {on}); }
