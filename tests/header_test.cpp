// Normalisation into the working area, the segment review and the header.
#include "cnd/header.h"

#include <cmath>
#include <cstring>

#include "support/fixture.h"

namespace {

using namespace cndtest;

class Header : public HostTest {
protected:
    // Fills the working area directly, without decoding a file. An empty list sets the segment
    // count to 0, so no segment claims points that are not there.
    void setPoints(const std::vector<Point>& pts) {
        for (size_t i = 0; i < pts.size(); ++i) {
            vm_xcoord[static_cast<int>(i)] = pts[i].x;
            vm_ycoord[static_cast<int>(i)] = pts[i].y;
        }
        // One segment over all points, so the stand-in's extents see them.
        vm_sgmt1[0].count = static_cast<std::int16_t>(pts.size());
        vm_sgmt3[0].first = 0;
        setVMSegmentCount(pts.empty() ? 0 : 1);
    }
};

// Points are shifted so that the smallest x and y become 0, then scaled by one factor to fit 636
// by 389. The wide case has 636 / 1000 = 0.636, so y 200 becomes 127.2; the square one is held by
// its height, 389 / 10 = 38.9. Equal sides count as wide, and equal points must stay at 0 despite
// their zero extent.
TEST_F(Header, OrientationSizesAndScale) {
    struct Case {
        const char* name;
        std::vector<Point> pts;
        // Height before scaling, divided by ten and truncated: 389 gives 38, while heightSize
        // keeps 38.9. Only one of the two sizes below is filled, widthSize for wide designs and
        // heightSize for tall ones.
        int wideFlag, heightTenth;
        float widthSize, heightSize;
        std::vector<Point> normalised;
    } cases[] = {
        {"wide", {{0, 0}, {1000, 200}}, 1, 20, 100, 0, {{0, 0}, {636, 127.2f}}},
        {"tall", {{0, 0}, {100, 389}}, 0, 38, 0, 38.9f, {{0, 0}, {100, 389}}},
        {"square", {{0, 0}, {10, 10}}, 1, 1, 1, 0, {{0, 0}, {389, 389}}},
        {"vertical line", {{5, 0}, {5, 778}}, 0, 77, 0, 77.8f, {{0, 0}, {0, 389}}},
        {"all equal", {{3, 4}, {3, 4}}, 1, 0, 0, 0, {{0, 0}, {0, 0}}},
        {"negative", {{-200, -50}, {-100, -10}}, 1, 4, 10, 0, {{0, 0}, {636, 254.4f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        setPoints(c.pts);
        ZixHeader h;
        ASSERT_EQ(makeZixHeader(&h, static_cast<int>(c.pts.size()), 7), 0);
        // Unary plus hands the macro a promoted copy, so no reference is bound to the header's
        // field and a byte-sized value prints as a number.
        EXPECT_EQ(+h.wideFlag, c.wideFlag);
        EXPECT_EQ(+h.heightTenth, c.heightTenth);
        EXPECT_FLOAT_EQ(+h.widthSize, c.widthSize);
        EXPECT_FLOAT_EQ(+h.heightSize, c.heightSize);
        for (size_t i = 0; i < c.normalised.size(); ++i) {
            EXPECT_NEAR(pointAt(static_cast<int>(i)).x, c.normalised[i].x, 1e-3) << i;
            EXPECT_NEAR(pointAt(static_cast<int>(i)).y, c.normalised[i].y, 1e-3) << i;
        }
        EXPECT_EQ(+h.option, 7);
        EXPECT_EQ(+h.zoomX, 100);
        EXPECT_EQ(+h.zoomY, 100);
        EXPECT_EQ(+h.mode, 2);
        EXPECT_EQ(+h.segmentCount, 1);
        const Point last = c.normalised.back();
        EXPECT_NEAR(+h.lastPoint[0], last.x, 1e-3);
        EXPECT_NEAR(+h.endPoint[1], last.y, 1e-3);
        // Holds for all cases because each lists a point with the smallest x first.
        EXPECT_EQ(+h.firstPoint[0], 0.0f);
    }
}

// The first coordinate must neither reach the header as 55 nor be normalised to 0 in place.
TEST_F(Header, NoPointsGivesAnEmptyHeader) {
    vm_xcoord[0] = 55;  // a stale point must not be read
    ZixHeader h;
    ASSERT_EQ(makeZixHeader(&h, 0, 0), 0);
    EXPECT_EQ(+h.wideFlag, 1);
    EXPECT_EQ(+h.heightTenth, 0);
    EXPECT_EQ(+h.widthSize, 0.0f);
    EXPECT_EQ(+h.heightSize, 0.0f);
    EXPECT_EQ(+h.firstPoint[0], 0.0f);
    EXPECT_EQ(+h.firstPoint[1], 0.0f);
    EXPECT_EQ(+h.lastPoint[0], 0.0f);
    EXPECT_EQ(+h.lastPoint[1], 0.0f);
    EXPECT_EQ(+h.startPoint[1], 0.0f);
    EXPECT_EQ(+h.endPoint[0], 0.0f);
    EXPECT_EQ(vm_xcoord[0], 55.0f);
}

TEST_F(Header, ReviewSkipsRefusedSegmentsAndStopsAtANegativeReview) {
    setPoints({{0, 0}, {10, 10}});
    vm_sgmt1[1].count = 0;
    vm_sgmt1[2].count = 0;
    setVMSegmentCount(3);
    ZixHeader h;
    h.option = 0xFFFE;  // as the constructor might leave it: reaches ssegment as -2
    // A refusal by ssegment costs only that segment, so reviewZ is not called for segment 0. Its
    // first call therefore belongs to segment 1, where -1 ends the loop before segment 2.
    standin::failAt(standin::Fault::ssegment, 1, -3);
    standin::failAt(standin::Fault::reviewZ, 1, -1);
    makeZixHeader(&h, 2, 4);
    const auto reviews = standin::callsNamed("ssegment");
    ASSERT_EQ(reviews.size(), 2u);  // segment 0 refused, segment 1 stops the review
    EXPECT_EQ(reviews[0].reals.at(0), -2.0);
    EXPECT_EQ(standin::callsNamed("reviewZ").size(), 1u);
    EXPECT_TRUE(standin::callsNamed("setZExtents").empty());
    EXPECT_EQ(standin::callsNamed("dominmax").size(), 1u);
    // The new option is stored even though the review was cut short.
    EXPECT_EQ(+h.option, 4);
}

TEST_F(Header, EverySegmentIsReviewedWithItsTypeAndTheHeadersOption) {
    setPoints({{0, 0}, {10, 10}});
    const int types[] = {6, 9, 16};
    for (int s = 0; s < 3; ++s) vm_sgmt1[s].type = static_cast<std::uint8_t>(types[s]);
    setVMSegmentCount(3);
    ZixHeader h;
    h.option = 5;  // the option field as it was before the call is the one reviewed
    ASSERT_EQ(makeZixHeader(&h, 2, 9), 0);
    const auto reviews = standin::callsNamed("ssegment");
    ASSERT_EQ(reviews.size(), 3u);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        // The call passes the segment index and its own type; the other integers are the same for
        // all three segments.
        EXPECT_EQ(reviews[s].ints, (std::vector<long long>{s, types[s], 0, 0, 0, 1}));
        // The first real is the old option 5, not the 9 passed in, so the review has to run before
        // the option is stored.
        EXPECT_EQ(reviews[s].reals, (std::vector<double>{5.0, 1.0}));
    }
}

TEST_F(Header, SegmentCountKeepsItsLowSixteenBitsAndClearedBytesAreZero) {
    setVMSegmentCount(70000);
    standin::failAt(standin::Fault::reviewZ, 1, -1);  // stops the review after segment 0
    ZixHeader h;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&h);
    // Overwrites what the constructor left, so a listed byte that the call does not clear itself
    // would still read 0xA5.
    std::memset(bytes, 0xA5, sizeof h);
    ASSERT_EQ(makeZixHeader(&h, 0, 0), 0);
    // 70000 does not fit in sixteen bits, so 4464 is stored.
    EXPECT_EQ(+h.segmentCount, 70000 - 65536);
    std::vector<int> cleared;
    for (int i = 0x38; i <= 0x4F; ++i) cleared.push_back(i);
    cleared.push_back(0x56);
    cleared.push_back(0x57);
    for (int i = 0x5C; i <= 0x61; ++i) cleared.push_back(i);
    for (int i : cleared) EXPECT_EQ(bytes[i], 0) << "byte 0x" << std::hex << i;
}

TEST_F(Header, NullHeaderChangesNothing) {
    setPoints({{0, 0}, {10, 10}});
    // Drops whatever filling the points recorded, so an empty list below speaks for makeZixHeader
    // alone.
    standin::clearCalls();
    EXPECT_EQ(makeZixHeader(nullptr, 2, 0), -1);
    // Normalising would have moved this coordinate from 10 to 389, as in the square case above.
    EXPECT_EQ(vm_xcoord[1], 10.0f);
    EXPECT_TRUE(standin::calls().empty());
}

// Only the far corner loses its fraction, and towards zero: 4.5 becomes 4 and (1 + 4) / 2 is 2.5;
// -3.5 becomes -3 and (-5 - 3) / 2 is -4, where rounding down would give -4.5. The near corner
// keeps its half: (0.5 + 3) / 2 is 1.75.
TEST_F(Header, CentreTruncatesTheFarCorner) {
    struct Case {
        float x1, x2, cx;
    } cases[] = {{1.0f, 4.5f, 2.5f}, {-5.0f, -3.5f, -4.0f}, {0.5f, 3.0f, 1.75f}};
    for (const Case& c : cases) {
        ZixHeader h;
        h.extent[0] = c.x1;
        h.extent[1] = c.x1;
        h.extent[2] = c.x2;
        h.extent[3] = c.x2;
        EXPECT_EQ(centreHeader(&h), 0);
        EXPECT_EQ(+h.startPoint[0], c.cx);
        EXPECT_EQ(+h.endPoint[1], c.cx);
    }
}

}  // namespace
