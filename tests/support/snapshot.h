// A named view of everything a function record may change: the open segment,
// the reading and pattern state and the host's stitch settings. Tests compare
// a whole snapshot, so a change nobody expected shows up by name.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "arrays/parray.h"
#include "cnd/cndstate.h"
#include "host/Drevan.h"
#include "host/Tamlet.h"

namespace cndtest {

using Snapshot = std::map<std::string, long long>;
using Changes = std::vector<std::pair<std::string, long long>>;

// Packed record fields are read by value: no reference may bind to them.
inline long long field(long long v) { return v; }

inline Snapshot snapshot(const CndPatternState& pattern, const CndReadState& state) {
    const int s = getVMSegmentCount();
    Snapshot m = {
        {"segment", s},
        {"type", field(vm_sgmt1[s].type)},
        {"count", field(vm_sgmt1[s].count)},
        {"first", field(vm_sgmt3[s].first)},
        {"cornerMark", field(vm_sgmt3[s].cornerMark)},
        {"runStitchLength", field(vm_sgmt1[s].runStitchLength)},
        {"flags", field(vm_sgmt1[s].flags)},
        {"group", field(vm_sgmt1[s].group)},
        {"colour", field(vm_sgmt1[s].colour)},
        {"breakPending", state.breakPending},
        {"runFlag", state.runFlag},
        {"defaultType", state.defaultType},
        {"runCountdown", state.runCountdown},
        {"pointCount", state.pointCount},
        {"cornerMarkCount", state.cornerMarkCount},
        {"columnVariant", state.columnVariant},
        {"underlayTypeSetting", state.underlayTypeSetting},
        {"underlayLineSetting", state.underlayLineSetting},
        {"fillParameter", state.fillParameter},
        {"savedLength", static_cast<long long>(state.savedLength)},
        {"offsetCount", state.offsetCount},
        {"patternPair", pattern.patternPair},
        {"pair1State", pattern.pair1State},
        {"pair2State", pattern.pair2State},
        {"range1First", pattern.range1First},
        {"range1Last", pattern.range1Last},
        {"range2First", pattern.range2First},
        {"range2Last", pattern.range2Last},
        {"newfd", newfd},
        {"newdens", newdens},
        {"gstlength", gstlength},
        {"gpull", gpull},
        {"wcolor", wcolor},
        {"wcol", wcol},
        {"ggroup", ggroup},
        {"gnoffset", gnoffset},
        {"gundtype", gundtype},
        {"gundline", gundline},
    };
    for (int i = 0; i < 8; ++i) m["goffset" + std::to_string(i)] = goffset[i];
    return m;
}

// base with the named fields replaced; a name the snapshot lacks fails the test.
inline Snapshot changed(Snapshot base, const Changes& changes) {
    for (const auto& [name, value] : changes) {
        EXPECT_TRUE(base.count(name)) << "no field " << name;
        base[name] = value;
    }
    return base;
}

// The fields that differ, as "name: want X, got Y"; empty when none do.
inline std::string differences(const Snapshot& want, const Snapshot& got) {
    std::string out;
    for (const auto& [name, value] : want) {
        const long long g = got.at(name);
        if (g != value) out += name + ": want " + std::to_string(value) + ", got " + std::to_string(g) + "\n";
    }
    return out;
}

}  // namespace cndtest
