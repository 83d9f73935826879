// Test designs with pattern ranges: records for segments told apart by their
// point counts, for pattern ranges recorded over them, and a view of the
// counts. Each stitch lies at its own place, so no segment is dropped as a repeat.
#pragma once

#include <initializer_list>
#include <vector>

#include "fixture.h"

namespace cndtest {

// Builds designs whose segments have the given point counts, each at its own place.
class Designs {
public:
    // Segments of k plain points, each after a break.
    Designs& segments(std::initializer_list<int> counts) {
        for (int k : counts) {
            recs.push_back(kBreak);
            stitches(k);
        }
        return *this;
    }
    // Function 16 with sub, then a range over segments of the given counts; the
    // closing point follows the last stitch, so the range ends in that segment.
    Designs& recorded(int sub, std::initializer_list<int> counts) {
        arm(sub);
        bool first = true;
        for (int k : counts) {
            if (!first) recs.push_back(kBreak);
            first = false;
            stitches(k);
        }
        recs.push_back(pat(0, 0));
        return *this;
    }
    // Function 16 with sub and the opening point: the range begins in the
    // segment that the break opens for the next stitch.
    Designs& arm(int sub) {
        recs.push_back(function(16, sub));
        recs.push_back(pat(0, 0));
        return *this;
    }
    // Records as they stand.
    Designs& then(std::initializer_list<Record> more) {
        recs.insert(recs.end(), more);
        return *this;
    }
    // k plain points added to the segment being built.
    Designs& stitches(int k) {
        for (int i = 0; i < k; ++i, ++next_) recs.push_back(plain(next_ * 7, 1000 + next_));
        return *this;
    }
    std::vector<Record> recs;

private:
    int next_ = 0;
};

// The point counts of segments from..to.
inline std::vector<int> countsOf(int from, int to) {
    std::vector<int> counts;
    for (int s = from; s <= to; ++s) counts.push_back(segmentAt(s).count);
    return counts;
}

}  // namespace cndtest
