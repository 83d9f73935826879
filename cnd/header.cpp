// makeZixHeader and centreHeader. The extents are taken over the stored points
// alone, so a design at negative coordinates fills the working area like any
// other, and a design without points reads no point at all.
#include "header.h"

#include <cstring>

#include "../arrays/parray.h"
#include "../host/Drevan.h"
#include "../host/Tamlet.h"
#include "numeric.h"

namespace {

constexpr double kAreaWidth = 636.0;
constexpr double kAreaHeight = 389.0;

struct Extents {
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};

Extents pointExtents(int pointCount) {
    Extents e;
    for (int i = 0; i < pointCount; ++i) {
        const double x = vm_xcoord[i];
        const double y = vm_ycoord[i];
        if (i == 0) {
            e.minX = e.maxX = x;
            e.minY = e.maxY = y;
            continue;
        }
        e.minX = min(e.minX, x);
        e.maxX = max(e.maxX, x);
        e.minY = min(e.minY, y);
        e.maxY = max(e.maxY, y);
    }
    return e;
}

// v := (v - low) * s in double; the caller's one fetch of the element is read and written.
void normalise(float& v, double low, double s) { v = static_cast<float>((static_cast<double>(v) - low) * s); }

void normalisePoints(int pointCount, const Extents& e, double s) {
    for (int i = 0; i < pointCount; ++i) {
        normalise(vm_xcoord[i], e.minX, s);
        normalise(vm_ycoord[i], e.minY, s);
    }
}

// ssegment, reviewZ and setZExtents for every segment, until reviewZ objects.
void reviewSegments(ZixHeader* header) {
    const double option = static_cast<double>(static_cast<std::int16_t>(header->option));
    for (int seg = 0; seg < getVMSegmentCount(); ++seg) {
        if (ssegment(seg, vm_sgmt1[seg].type, 0, 0, 0, option, 1, 1.0) == -3) continue;
        std::uint8_t* zStart = reinterpret_cast<std::uint8_t*>(&vm_sgmt2[seg]) + offsetof(zixstc2, zStart);
        if (reviewZ(reinterpret_cast<std::int32_t*>(zStart), vm_sgmt2[seg].zCount, seg) < 0) return;
        setZExtents(seg, 0, 1, header);
    }
}

// The header is packed: its point fields are written as members, never
// through a float pointer that might be misaligned.
void setEnds(ZixHeader* h, double x0, double y0, double x1, double y1) {
    h->firstPoint[0] = h->startPoint[0] = static_cast<float>(x0);
    h->firstPoint[1] = h->startPoint[1] = static_cast<float>(y0);
    h->lastPoint[0] = h->endPoint[0] = static_cast<float>(x1);
    h->lastPoint[1] = h->endPoint[1] = static_cast<float>(y1);
}

}  // namespace

int makeZixHeader(ZixHeader* header, int pointCount, unsigned short option) {
    if (header == nullptr) return -1;
    header->segmentCount = static_cast<std::uint16_t>(getVMSegmentCount());
    gnprogstc = 0;

    const Extents e = pointExtents(pointCount);
    const double W = e.maxX - e.minX;
    const double H = e.maxY - e.minY;
    if (H * 0.1 > W * 0.1) {
        header->heightSize = static_cast<float>(H * 0.1);
        header->widthSize = 0.0f;
        header->wideFlag = 0;
    } else {
        header->widthSize = static_cast<float>(W * 0.1);
        header->heightSize = 0.0f;
        header->wideFlag = 1;
    }
    header->heightTenth = truncToU16(H * 0.1);
    header->cleared56 = 0;

    const double sx = IS_ZERO(W, 1e-9) ? kAreaWidth : kAreaWidth / W;
    const double sy = IS_ZERO(H, 1e-9) ? kAreaHeight : kAreaHeight / H;
    const double s = min(sx, sy);
    header->mode = 2;
    std::memset(header->cleared38, 0, sizeof header->cleared38);

    normalisePoints(pointCount, e, s);
    reviewSegments(header);
    dominmax(header);

    if (pointCount > 0) {
        const std::int32_t last = pointCount - 1;
        setEnds(header, vm_xcoord[0], vm_ycoord[0], vm_xcoord[last], vm_ycoord[last]);
    } else {
        setEnds(header, 0.0, 0.0, 0.0, 0.0);
    }

    header->zoomY = 100;
    header->zoomX = 100;
    header->option = option;
    header->cleared5c[0] = header->cleared5c[1] = header->cleared5c[2] = 0;
    return 0;
}

int centreHeader(ZixHeader* header) {
    const double cx = (static_cast<double>(truncToInt64(header->extent[2])) + header->extent[0]) * 0.5;
    const double cy = (static_cast<double>(truncToInt64(header->extent[3])) + header->extent[1]) * 0.5;
    header->startPoint[0] = header->endPoint[0] = static_cast<float>(cx);
    header->startPoint[1] = header->endPoint[1] = static_cast<float>(cy);
    return 0;
}
