// The host's design header: construction, and the extents it is given from
// the segments' points. Whether a header has taken in a point yet is kept
// beside it, keyed by its address, so no byte the converter writes is used.
#include <algorithm>
#include <vector>

#include "../host/Drevan.h"
#include "../host/Tamlet.h"
#include "internal.h"

namespace {

// Headers that have taken in at least one point since they were constructed.
std::vector<const ZixHeader*>& withPoints() {
    static auto* headers = new std::vector<const ZixHeader*>();
    return *headers;
}

bool hasPoints(const ZixHeader* h) {
    const auto& v = withPoints();
    return std::find(v.begin(), v.end(), h) != v.end();
}

void forget(const ZixHeader* h) {
    auto& v = withPoints();
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
}

}  // namespace

ZixHeader::ZixHeader() {
    std::memset(static_cast<void*>(this), 0, sizeof(ZixHeader));
    forget(this);
    standin::detail::record("ZixHeader", {});
}

ZixHeader::~ZixHeader() {
    forget(this);
    standin::detail::record("~ZixHeader", {});
}

namespace {

// The running extent and whether it holds a point yet.
struct Extent {
    float e[4];
    bool seen;

    void take(float x, float y) {
        if (!seen) {
            e[0] = e[2] = x;
            e[1] = e[3] = y;
            seen = true;
            return;
        }
        if (x < e[0]) e[0] = x;
        if (y < e[1]) e[1] = y;
        if (x > e[2]) e[2] = x;
        if (y > e[3]) e[3] = y;
    }
};

}  // namespace

void setZExtents(int segment, int a, int b, ZixHeader* header) {
    standin::detail::record("setZExtents", {segment, a, b});
    if (header == nullptr) return;
    using standin::detail::elementWithin;
    const long long first = standin::detail::elementAt(vm_sgmt3, segment).first;
    const long long end = first + standin::detail::elementAt(vm_sgmt1, segment).count;
    Extent ex;
    ex.seen = hasPoints(header);
    // The header is packed: work on a copy of the extent.
    std::memcpy(ex.e, reinterpret_cast<const unsigned char*>(header) + offsetof(ZixHeader, extent), sizeof ex.e);

    // Nothing here changes the arrays: their readable extent is taken once,
    // and each point is read as elementAt reads it, without searching the stores.
    const std::uint32_t nx = standin::detail::readableCount(vm_xcoord);
    const std::uint32_t ny = standin::detail::readableCount(vm_ycoord);
    for (long long i = first; i < end; ++i) ex.take(elementWithin(vm_xcoord, nx, i), elementWithin(vm_ycoord, ny, i));

    std::memcpy(reinterpret_cast<unsigned char*>(header) + offsetof(ZixHeader, extent), ex.e, sizeof ex.e);
    if (ex.seen && !hasPoints(header)) {
        try {
            withPoints().push_back(header);
        } catch (...) {
        }
    }
}

int dominmax(ZixHeader* header) {
    standin::detail::record("dominmax", {});
    if (header == nullptr) return 0;
    if (!hasPoints(header)) {
        const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        std::memcpy(reinterpret_cast<unsigned char*>(header) + offsetof(ZixHeader, extent), zero, sizeof zero);
    }
    return 0;
}
