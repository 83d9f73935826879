// Arc fitting of a column bend on six points set up directly in the host's
// point arrays, and the direction and width helpers of the column geometry.
#include <cmath>
#include <limits>

#include "cnd/columnarc.h"
#include "support/fixture.h"

namespace {

using namespace cndtest;

constexpr double kTolerance = 1e-4;
const double kRoot2 = std::sqrt(2.0);

struct XY {
    double x, y;
};

class ColumnArc : public ReaderTest {
protected:
    void setPoints(const std::vector<XY>& pts) {
        for (size_t i = 0; i < pts.size(); ++i) {
            vm_xcoord[static_cast<std::int32_t>(i)] = static_cast<float>(pts[i].x);
            vm_ycoord[static_cast<std::int32_t>(i)] = static_cast<float>(pts[i].y);
        }
    }
    void expectPoint(int i, XY want) {
        EXPECT_NEAR(vm_xcoord[i], want.x, kTolerance) << "point " << i;
        EXPECT_NEAR(vm_ycoord[i], want.y, kTolerance) << "point " << i;
    }
};

// Window A1, A2, C, (not read), B1, B2 at points 0..5; the fitted rung lands in points 2 and 3.
TEST_F(ColumnArc, FitsTheRungBetweenItsNeighbours) {
    // A first rung of exactly 0.01 in double: neither outer rung is longer than 0.01.
    const XY edgeA1{-0x1.eb851cp-33, 0.0}, edgeA2{0x1.47ae14p-7, 0x1.52a7f2p-31};
    struct Case {
        const char* name;
        XY a1, a2, c, b1, b2;
        XY r1, r2;
    } cases[] = {
        {"half turn: ends exchanged", {-90, 0}, {-110, 0}, {0, 100}, {90, 0}, {110, 0}, {0, 90}, {0, 110}},
        {"quarter turn, C off the middle", {-90, 0}, {-110, 0}, {-28, 96}, {0, 90}, {0, 110},
         {-45 * kRoot2, 45 * kRoot2}, {-55 * kRoot2, 55 * kRoot2}},
        {"quarter turn, C at the other place", {-90, 0}, {-110, 0}, {-96, 28}, {0, 90}, {0, 110},
         {-45 * kRoot2, 45 * kRoot2}, {-55 * kRoot2, 55 * kRoot2}},
        {"straight column: C is the middle", {0, -10}, {0, 10}, {50, 0}, {100, -10}, {100, 10}, {50, -10}, {50, 10}},
        {"C on the line of the midpoints", {0, -10}, {0, 10}, {30, 0}, {100, -10}, {100, 10}, {50, -10}, {50, 10}},
        // Off the line, but closer than 0.01 to a midpoint: no arc either.
        {"C next to the first midpoint", {0, -10}, {0, 10}, {0.003, 0.004}, {100, -10}, {100, 10}, {50, -10},
         {50, 10}},
        {"C next to the last midpoint", {0, -10}, {0, 10}, {99.997, 0.004}, {100, -10}, {100, 10}, {50, -10},
         {50, 10}},
        {"both outer rungs degenerate", {0, 0}, {0, 0}, {50, 40}, {100, 0}, {100, 0.005}, {50, 40}, {50, 40}},
        {"both degenerate, their midpoints together", {0, 0}, {0, 0}, {50, 40}, {0, 0.005}, {0, 0.005}, {50, 40},
         {50, 40}},
        {"outer rungs at most 0.01 long", edgeA1, edgeA2, {50, 40}, {100, 0}, {100, 0}, {50, 40}, {50, 40}},
        {"midpoints together: copy of the first rung", {-10, 0}, {10, 0}, {0, 50}, {0, -10}, {0, 10}, {-10, 0},
         {10, 0}},
        {"first rung short: long rung's direction turned", {-100, 0}, {-100, 0}, {0, 100}, {90, 0}, {110, 0}, {0, 95},
         {0, 105}},
        {"last rung short", {-90, 0}, {-110, 0}, {0, 100}, {100, 0}, {100, 0}, {0, 95}, {0, 105}},
        {"ends level with the centre in both rungs", {-100, -10}, {-100, 10}, {0, 100}, {100, -10}, {100, 10},
         {0, 110}, {0, 90}},
        // Second ends about 0.005 nearer the centre (still outward within
        // 0.01), fitted second end nearer: exchanged.
        {"second ends a little inward", {-100.0025, 10}, {-99.9975, -10}, {0, 100}, {100.0025, 10}, {99.9975, -10},
         {0.0025, 90}, {-0.0025, 110}},
        // Second ends about 0.005 farther out (still inward within 0.01),
        // fitted second end farther: exchanged.
        {"second ends a little outward", {-99.9975, -10}, {-100.0025, 10}, {0, 100}, {99.9975, -10}, {100.0025, 10},
         {-0.0025, 110}, {0.0025, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        setPoints({c.a1, c.a2, c.c, {7, 7}, c.b1, c.b2});
        state.columnState = 2;
        EXPECT_EQ(fitColumnArc(6, &state.columnState, 0), 0);
        expectPoint(2, c.r1);
        expectPoint(3, c.r2);
        expectPoint(4, c.b1);  // the neighbours stay
        expectPoint(1, c.a2);
        EXPECT_EQ(state.columnState, 0);
        EXPECT_EQ(open().type, 12);
        EXPECT_EQ(vm_sgmt1[getVMSegmentCount()].pull, 105);
    }
}

// pi here is 3.141592654, about 4.1e-10 above the true value. The half turn's
// arc middle, turned back from the far arc by it, lies at pi/2 - 2e-10, so on
// the radius of 100 both ends sit about 2e-8 right of the axis (the true pi
// would put them as far left).
TEST_F(ColumnArc, AHalfTurnIsPlacedWithTheGivenPi) {
    setPoints({{-90, 0}, {-110, 0}, {0, 100}, {7, 7}, {90, 0}, {110, 0}});
    EXPECT_EQ(fitColumnArc(6, &state.columnState, 0), 0);
    for (int i : {2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_GT(vm_xcoord[i], 1e-8);
        EXPECT_LT(vm_xcoord[i], 3e-8);
    }
}

TEST_F(ColumnArc, VariantChoosesTheTypeAndWhetherPullIsWritten) {
    struct Case {
        signed char variant;
        int gpull;
        int type, pull;
    } cases[] = {{0, 100, 12, 105}, {0, 30, 12, 30}, {0, 300, 12, 44}, {1, 30, 15, 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gpull);
        SetUp();
        gpull = c.gpull;
        vm_sgmt1[0].pull = 77;
        setPoints({{0, 0}, {0, 0}, {5, 5}, {5, 5}, {0, 0}, {0, 0}});
        EXPECT_EQ(fitColumnArc(6, &state.columnState, c.variant), 0);
        EXPECT_EQ(open().type, c.type);
        EXPECT_EQ(vm_sgmt1[0].pull, c.pull);
    }
}

TEST_F(ColumnArc, NullStateTouchesNothing) {
    setPoints({{-90, 0}, {-110, 0}, {0, 100}, {0, 100}, {90, 0}, {110, 0}});
    vm_sgmt1[0].pull = 3;
    EXPECT_EQ(fitColumnArc(6, nullptr, 0), -1);
    expectPoint(2, {0, 100});
    expectPoint(3, {0, 100});
    EXPECT_EQ(open().type, 6);
    EXPECT_EQ(vm_sgmt1[0].pull, 3);
}

TEST_F(ColumnArc, IndicesBelowZeroReachPointZero) {
    // n = 4: A1 = A2 = C = point 0, B1 = point 2, B2 = point 3. C lies on MA,
    // so the rung is the straight midpoints, written to points 0 and 1.
    setPoints({{0, 0}, {9, 9}, {100, -10}, {100, 10}});
    EXPECT_EQ(fitColumnArc(4, &state.columnState, 0), 0);
    expectPoint(0, {50, -5});
    expectPoint(1, {50, 5});
    // n = 2: both written points are point 0, the second end last.
    setPoints({{0, -10}, {0, 10}});
    EXPECT_EQ(fitColumnArc(2, &state.columnState, 0), 0);
    expectPoint(0, {0, 0});
}

TEST(MeanAngle, ValuesInOneTurn) {
    const double pi = 3.14159265358979323846;
    struct Case {
        double a, b, want;
    } cases[] = {
        {1.0, 1.009, 1.0},  // closer than 0.01: not averaged
        {1.0, 2.0, 1.5},
        {6.0, 0.5, 3.25 - pi},  // across 0, either order
        {0.5, 6.0, 3.25 - pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_NEAR(meanAngle(c.a, c.b), c.want, 1e-9);
    }
}

// Exact to the double: the quarter turn and the normalising use the
// converter's decimal constants, which differ from pi by about 4e-10.
TEST(MeanAngle, OppositeAndNormalisedAnglesUseTheGivenConstants) {
    struct Case {
        double a, b, want;
    } cases[] = {
        {0.0, 3.141592654, 1.570796327},                            // opposite
        {0.0, 3.141592654 + 0.005, 1.570796327},                    // opposite within 0.01
        {5.0, 5.0 - 3.141592654, 5.0 + 1.570796327 - 6.283185308},  // opposite, past the turn
        {-1.0, -1.0, 6.283185308 - 1.0},                            // normalised up
        {7.0, 7.005, 7.0 - 6.283185308},                            // and down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_DOUBLE_EQ(meanAngle(c.a, c.b), c.want);
    }
}

TEST(MeanAngle, ExtremeAnglesEndWithoutSpinning) {
    const double huge = meanAngle(1e300, 1e300);
    EXPECT_GE(huge, 0.0);
    EXPECT_LT(huge, 6.283185308);
    EXPECT_TRUE(std::isnan(meanAngle(std::numeric_limits<double>::infinity(), 1.0)));
    EXPECT_TRUE(std::isnan(meanAngle(std::nan(""), 1.0)));
}

TEST(ColumnGeometry, DirectionsAndSides) {
    const PCoord<double> o(1.0, 1.0);
    EXPECT_NEAR(directionAngle(o, PCoord<double>(1.0, 5.0)), 1.5707963, 1e-6);
    EXPECT_NEAR(directionAngle(o, PCoord<double>(1.0, -5.0)), -1.5707963, 1e-6);  // signed
    EXPECT_NEAR(directionAngle(o, PCoord<double>(-3.0, 1.0)), 3.1415926, 1e-6);

    const PCoord<double> a(0.0, 0.0), c(10.0, 0.0);
    EXPECT_EQ(isAngleNonNegative(a, PCoord<double>(5.0, 3.0), c), 1);
    EXPECT_EQ(isAngleNonNegative(a, PCoord<double>(5.0, -3.0), c), 0);
    EXPECT_EQ(isAngleNonNegative(a, PCoord<double>(5.0, 0.0), c), 1);  // on the line
    EXPECT_EQ(isAngleNonNegative(a, PCoord<double>(std::nan(""), 0.0), c), 0);

    const PVector<double> v = scaleVector(-0.5, PVector<double>(4.0, -6.0));
    EXPECT_EQ(v.xval(), -2.0);
    EXPECT_EQ(v.yval(), 3.0);
}

TEST_F(ColumnArc, MeanRungWidthWeighsEachRungByItsMidpointsDistance) {
    struct Case {
        const char* name;
        XY c;
        double want;
    } cases[] = {
        // Last rung (points 4, 5) 40 long at x 100, first (0, 1) 20 long at x 0.
        {"corner midway", {50, 0}, 0.5 * (50 * 40 + 50 * 20) / 100.0},
        {"corner on the last rung's midpoint", {100, 0}, 0.5 * 20},
        {"corner at a quarter", {25, 0}, 0.5 * (75 * 40 + 25 * 20) / 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPoints({{0, -10}, {0, 10}, c.c, {0, 0}, {100, -20}, {100, 20}});
        EXPECT_NEAR(meanRungWidth(6), c.want, 1e-9);
    }
    // Both midpoints on the corner point: the plain mean of half the lengths.
    setPoints({{0, -10}, {0, 10}, {0, 0}, {0, 0}, {0, -20}, {0, 20}});
    EXPECT_NEAR(meanRungWidth(6), 0.5 * (40 + 20), 1e-9);
}

TEST_F(ColumnArc, TurnAngleIsTheDifferenceOfTheTwoDirectionsIntoTheMiddlePoint) {
    const double pi = 3.14159265358979323846;
    setPoints({{0, 0}, {10, 0}, {10, 10}, {20, 0}});
    // Into point 1 from point 0 along +x (0); from point 2 along -y (3pi/2).
    EXPECT_NEAR(turnAngle(0, 1, 2), 0.0 - 3.0 * pi / 2.0, 1e-9);
    EXPECT_NEAR(turnAngle(2, 1, 0), 3.0 * pi / 2.0 - 0.0, 1e-9);
    // Straight through: from point 3 into point 1 along -x (pi).
    EXPECT_NEAR(turnAngle(0, 1, 3), -pi, 1e-9);
}

}  // namespace
