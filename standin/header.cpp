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

void setZExtents(int segment, int a, int b, ZixHeader* header) {
    standin::detail::record("setZExtents", {segment, a, b});
    if (header == nullptr) return;
    const long long first = standin::detail::elementAt(vm_sgmt3, segment).first;
    const long long count = standin::detail::elementAt(vm_sgmt1, segment).count;
    bool seen = hasPoints(header);
    // The header is packed: work on a copy of the extent.
    float e[4];
    std::memcpy(e, reinterpret_cast<const unsigned char*>(header) + offsetof(ZixHeader, extent), sizeof e);
    // Nothing here changes the arrays: their readable extent is taken once.
    const std::uint32_t nx = standin::detail::readableCount(vm_xcoord);
    const std::uint32_t ny = standin::detail::readableCount(vm_ycoord);
    for (long long i = first; i < first + count; ++i) {
        const float x = standin::detail::elementWithin(vm_xcoord, nx, i);
        const float y = standin::detail::elementWithin(vm_ycoord, ny, i);
        if (!seen) {
            e[0] = e[2] = x;
            e[1] = e[3] = y;
            seen = true;
            continue;
        }
        if (x < e[0]) e[0] = x;
        if (y < e[1]) e[1] = y;
        if (x > e[2]) e[2] = x;
        if (y > e[3]) e[3] = y;
    }
    std::memcpy(reinterpret_cast<unsigned char*>(header) + offsetof(ZixHeader, extent), e, sizeof e);
    if (seen && !hasPoints(header)) {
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
