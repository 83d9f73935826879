// The corners of a four-corner fill fed record by record: which records
// become corners, the whole-degree fill angle by side and mode, the snapping
// near 0 and 180 degrees, the straightened corners and their withdrawal.
#include <cmath>
#include <limits>

#include "cnd/fillcorners.h"
#include "support/fixture.h"

namespace {

using namespace cndtest;

class FillCorners : public ReaderTest {
protected:
    // A fill opened at point 1 (after one plain point), then the records given.
    void feedFill(const std::vector<Record>& corners) {
        ASSERT_EQ(feed({plain(-50, -50), function(7, 21)}), 0);
        ASSERT_EQ(feed(corners), 0);
    }
    int fillAngle() const { return vm_sgmt2[getVMSegmentCount()].fillAngle; }
    static double across(const PCoord<double>& p, int degrees) {
        const double t = degrees * 3.141592654 / 180.0;
        return p.y * std::cos(t) - p.x * std::sin(t);
    }
    static double along(const PCoord<double>& p, int degrees) {
        const double t = degrees * 3.141592654 / 180.0;
        return p.x * std::cos(t) + p.y * std::sin(t);
    }
};

TEST_F(FillCorners, FillAngleBySidesAndMode) {
    struct Case {
        const char* name;
        int mode;
        int c0x, c0y, c1x, c1y, c2x, c2y, c3x, c3y;
        int fillAngle;
        double refAngle;  // after the fourth corner
    } cases[] = {
        {"side 1 at 0.38 degrees snaps to 0", 0, 0, 0, 300, 2, 300, 1000, 0, 1000, 0, 0},
        {"side 1 at 270 degrees is reduced to 90", 0, 0, 0, 0, -300, 500, -300, 500, 0, 90, 90},
        {"side 1 at 37.6 degrees rounds up", 0, 0, 0, 1000, 770, 0, 500, 10, 505, 38, 37.596},
        {"side 1 at 179.7 degrees snaps to 180", 0, 0, 0, -1000, 5, 0, 900, -10, 900, 180, 180},
        {"side 1 at 200 degrees gives 20", 0, 0, 0, -1000, -364, 0, 900, -10, 900, 20, 20.0015},
        {"the longer side 2 wins", 0, 0, 0, 100, 100, 0, 900, 0, 500, 90, 45},
        {"equal sides: side 1 wins", 0, 0, 0, 300, 100, 0, 900, 100, 1200, 18, 18.435},
        {"a component below 7 does not count", 0, 0, 0, 17, 6, 0, 900, 18, 900, 0, 19.440},
        {"a component of 7 counts", 0, 0, 0, 17, 7, 0, 900, 18, 900, 22, 22.380},
        {"mode 2: sides at 10 and 30 degrees", 1, 0, 0, 1000, 176, 0, 900, 1000, 1477, 20, 9.982},
        {"mode 2: sides at 1 and 179 degrees, no wrap-around", 1, 0, 0, 1000, 17, 1000, 900, 0, 917, 90, 0.974},
        // The host's degrees per radian makes 45 degrees a little less.
        {"mode 2: sides at 0 and 45 degrees round down", 1, 0, 0, 1000, 0, 0, 900, 900, 1800, 22, 0},
        // Side 2 is snapped before it is compared or reduced.
        {"side 2 at -0.29 degrees snaps to 0", 0, 0, 0, 100, 0, 0, 900, 1000, 895, 0, 0},
        {"side 2 at 180.29 degrees snaps to 180", 0, 0, 0, 100, 0, 1000, 900, 0, 895, 180, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        u.fillAngleMode = static_cast<std::uint8_t>(c.mode);
        feedFill({plain(c.c0x, c.c0y), plain(c.c1x, c.c1y), plain(c.c2x, c.c2y), plain(c.c3x, c.c3y)});
        EXPECT_EQ(state.cornersTaken, 4);
        EXPECT_EQ(fillAngle(), c.fillAngle);
        EXPECT_NEAR(state.refAngle, c.refAngle, 0.001);
    }
}

TEST_F(FillCorners, RefAngleIsSetWithTheSecondCorner) {
    state.refAngle = -1;
    feedFill({plain(0, 0)});
    EXPECT_EQ(state.cornersTaken, 1);
    EXPECT_EQ(state.refAngle, -1);
    ASSERT_EQ(feed({plain(0, -300)}), 0);
    EXPECT_EQ(state.cornersTaken, 2);
    EXPECT_NEAR(state.refAngle, 270, 1e-6);  // reduced only with the fourth corner
    EXPECT_EQ(fillAngle(), 0);               // written with the fourth corner
}

TEST_F(FillCorners, SnappingNearZeroAndHalfATurn) {
    struct Case {
        double in, out;
    } cases[] = {
        {359.4, 359.4}, {359.5, 0},   {360.4, 0},     {-0.5, 0},      {0.49, 0},     {0.5, 0.5},
        {179.4, 179.4}, {179.5, 180}, {180.49, 180},  {180.5, 180.5}, {-90, 270},    {-0.51, 359.49},
        // A host whose atan3 gives (-pi, pi]: the same band snaps the same.
        {-179.7, 180},  {-180.5, 180}, {-179.5, 180.5}, {-180.51, 179.49},
    };
    for (const Case& c : cases) EXPECT_NEAR(snapDirection(c.in), c.out, 1e-9) << c.in;
}

TEST_F(FillCorners, OpposedDirections) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double a, b;
        int opposed;
    } cases[] = {
        {10, 350, 0}, {350, 10, 0},  {0, 91, 1},    {0, 90, 0},  {0, 270, 0}, {0, 269, 1},
        {180, 0, 1},  {720, 0, 0},   {-540, 0, 1},  {inf, 0, 0}, {std::nan(""), 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(anglesOpposed(c.a, c.b), c.opposed) << c.a << " vs " << c.b;
}

// Corners 1 and 2 are moved onto the rows through corners 0 and 3; the
// second pair is exchanged when its side runs against the first.
TEST_F(FillCorners, CornersAreStraightenedOntoTwoRows) {
    struct Case {
        const char* name;
        int c2x, c2y, c3x, c3y;
        bool exchanged;
    } cases[] = {
        {"side 2 runs the same way", 30, 1000, 1000, 1010, false},
        {"side 2 runs the other way", 1000, 1010, 30, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        feedFill({plain(0, 0), plain(1000, 30), plain(c.c2x, c.c2y), plain(c.c3x, c.c3y)});
        ASSERT_EQ(fillAngle(), 2);  // 1.72 degrees
        const PCoord<double>* k = state.corners;
        const PCoord<double>& c2 = c.exchanged ? k[3] : k[2];
        const PCoord<double>& c3 = c.exchanged ? k[2] : k[3];
        // Corners 0 and 3 stay where they were taken.
        EXPECT_EQ(k[0].x, 0);
        EXPECT_EQ(k[0].y, 0);
        EXPECT_EQ(c3.x, c.c3x);
        EXPECT_EQ(c3.y, c.c3y);
        // The others keep their place along the rows and lose their offset across them.
        EXPECT_NEAR(across(k[1], 2), across(k[0], 2), 1e-9);
        EXPECT_NEAR(along(k[1], 2), along(PCoord<double>(1000, 30), 2), 1e-6);
        EXPECT_NEAR(across(c2, 2), across(c3, 2), 1e-9);
        EXPECT_NEAR(along(c2, 2), along(PCoord<double>(c.c2x, c.c2y), 2), 1e-6);
    }
}

TEST_F(FillCorners, WhichRecordsBecomeCornersAndHowTheyLeave) {
    struct Case {
        const char* name;
        std::vector<Record> records;
        int pointsLeft;  // stored points beyond the fill's first after the fourth corner
        float c0x;
        int edgeCount = 0;
    } cases[] = {
        {"four plain points", {plain(10, 0), plain(1000, 0), plain(1000, 900), plain(0, 900)}, 0, 10},
        {"a column point as corner 0", {column(20, 0), plain(1000, 0), column(1000, 900), plain(0, 900)}, 0, 20},
        {"a column point as corner 3", {plain(25, 0), plain(1000, 0), plain(1000, 900), column(0, 900)}, 0, 25},
        {"a column point after corner 3 is an edge point",
         {plain(27, 0), plain(1000, 0), plain(1000, 900), plain(0, 900), column(0, 900)}, 0, 27, 1},
        {"a corner point is withdrawn", {plain(30, 0), corner(5, 5), plain(1000, 0), plain(1000, 900), plain(0, 900)}, 0, 30},
        {"a kind-5 point stays stored", {plain(40, 0), stitch(5, 7, 7), plain(1000, 0), plain(1000, 900), plain(0, 900)}, 1, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        feedFill({});
        const int fill = getVMSegmentCount();
        const int first = open().first;
        ASSERT_EQ(state.pointCount, first);
        ASSERT_EQ(feed(c.records), 0);
        EXPECT_EQ(getVMSegmentCount(), fill);
        EXPECT_EQ(open().type, 16);
        EXPECT_EQ(open().count, 0);
        EXPECT_EQ(state.cornersTaken, 4);
        EXPECT_EQ(state.edgeCount, c.edgeCount);
        EXPECT_EQ(state.pointCount, first + c.pointsLeft);
        EXPECT_EQ(state.corners[0].x, c.c0x);
        EXPECT_EQ(state.corners[2].y, 900);
        EXPECT_EQ(segmentAt(0).count, 1);  // the segment before the fill is untouched
    }
}

}  // namespace
