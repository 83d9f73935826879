// Test fixtures over the stand-in host: a fresh host per test, a harness that
// feeds records through the converter's record step one at a time, and views
// of the resulting segments and points.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "arrays/parray.h"
#include "cnd/cndconvert.h"
#include "cnd/cndstate.h"
#include "host/Drevan.h"
#include "host/Tamlet.h"
#include "standin/control.h"
#include "cndbuilder.h"

namespace cndtest {

struct Point {
    float x, y;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

inline std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "(" << p.x << ", " << p.y << ")"; }

// What one segment holds, read from the host's records.
struct SegmentView {
    int type, count, first, cornerMark, runStitchLength, group, colour, flags;
};

inline SegmentView segmentAt(int s) {
    return SegmentView{vm_sgmt1[s].type,       vm_sgmt1[s].count,           vm_sgmt3[s].first,
                       vm_sgmt3[s].cornerMark, vm_sgmt1[s].runStitchLength, vm_sgmt1[s].group,
                       vm_sgmt1[s].colour,     vm_sgmt1[s].flags};
}

inline Point pointAt(int i) { return Point{vm_xcoord[i], vm_ycoord[i]}; }

// The points of segment s, first .. first + count - 1.
inline std::vector<Point> pointsOf(int s) {
    std::vector<Point> pts;
    for (int k = 0; k < vm_sgmt1[s].count; ++k) pts.push_back(pointAt(vm_sgmt3[s].first + k));
    return pts;
}

// A fresh stand-in host, set up with a zero-filled settings record, that
// records its calls for the test.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        standin::setRecording(true);
        std::vector<unsigned char> settings(1347, 0);
        cndtozixDllSetup(settings.data(), static_cast<std::uint32_t>(settings.size()));
        standin::clearCalls();
    }
    void TearDown() override {
        standin::reset();
        standin::setRecording(false);
    }
};

// Drives the record step as the driver does, without a file, so tests see the
// raw (unscaled) design while it is being built.
class ReaderTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        std::FILE* file = nullptr;
        initCndState(&pattern, &state, &file);
    }
    // Feeds records in order; returns the first non-zero code, or 0.
    int feed(const std::vector<Record>& records) {
        for (const Record& r : records) {
            const int code = handleRecord(r.data(), &pattern, &state);
            if (code != 0) return code;
        }
        return 0;
    }
    SegmentView open() const { return segmentAt(getVMSegmentCount()); }

    CndPatternState pattern;
    CndReadState state;
};

// Writes records to a file and converts it through the exported entry point.
class ConvertTest : public HostTest {
protected:
    int convert(const std::vector<Record>& records, bool save = false, bool withHeader = true) {
        return convertBytes(encode(records, withHeader), save);
    }
    int convertBytes(const std::string& bytes, bool save = false) {
        input = dir.write("in.cnd", bytes);
        output = dir.file("out.json");
        return cndtozixDll(input.data(), save ? output.data() : nullptr);
    }

    TempDir dir;
    std::string input, output;
};

}  // namespace cndtest
