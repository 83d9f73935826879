// Writes examples/sample.cnd, a small design made with the tests' CND
// builder: build/make-sample examples/sample.cnd
#include <cstdio>
#include <utility>
#include <vector>

#include "support/cndbuilder.h"

using namespace cndtest;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-sample OUTPUT\n");
        return 2;
    }
    std::vector<Record> recs;
    // A zig-zag run of plain stitches.
    for (int i = 0; i <= 20; ++i) recs.push_back(plain(i * 60, (i % 2) * 120));
    // A single corner mark: a sixth of its 600-unit step becomes the run stitch length.
    recs.push_back(corner(1800, 120));
    recs.push_back(plain(1800, 720));
    // Two corner marks that stay in their segment.
    recs.push_back(plain(1800, 900));
    recs.push_back(corner(1500, 900));
    recs.push_back(corner(1200, 1200));
    recs.push_back(plain(900, 1200));
    recs.push_back(plain(600, 900));
    // A colour change: the next stitch opens a segment in colour 2.
    recs.push_back(function(13));
    recs.push_back(plain(600, 600));
    recs.push_back(plain(300, 600));
    // A short run: five run stitches, then the sixth starts a default segment.
    recs.push_back(function(6));
    for (int i = 1; i <= 6; ++i) recs.push_back(plain(300 - i * 50, 600 - i * 50));
    // A run stitch length of 24 (240 / 10) starts a segment that continues from the last point.
    recs.push_back(function(20, 0, 240));
    for (int i = 1; i <= 4; ++i) recs.push_back(plain(i * 150, 300 - (i % 2) * 60));
    // A column that turns a corner: rungs across it (the first begins at the
    // plain point before it), the corner point where it bends, and a plain
    // point that ends it.
    recs.push_back(plain(300, 1500));
    recs.push_back(column(300, 1700));
    recs.push_back(column(500, 1500));
    recs.push_back(column(500, 1700));
    recs.push_back(corner(680, 1680));
    for (int y : {1900, 2100}) {
        recs.push_back(column(700, y));
        recs.push_back(column(500, y));
    }
    recs.push_back(plain(400, 2300));
    // A four-corner fill with a four-row offset preset: four corners (rows at
    // 4 degrees), then the boundary up the right side and down the left, each
    // pass between two edge points, and a corner point that closes it.
    recs.push_back(function(7, 4, 130));
    for (const auto& [x, y] : {std::pair{600, 2300}, {1500, 2360}, {1500, 3000}, {600, 2940}})
        recs.push_back(plain(x, y));
    recs.push_back(column(0, 0));
    recs.push_back(plain(1560, 2600));
    recs.push_back(plain(1540, 2800));
    recs.push_back(column(0, 0));
    recs.push_back(column(0, 0));
    recs.push_back(plain(560, 2700));
    recs.push_back(plain(540, 2500));
    recs.push_back(corner(0, 0));
    recs.push_back(plain(1800, 3200));
    // A pattern: after function 16 the first pattern point opens the range (its
    // reference pair is the point before it and itself), the second closes it.
    recs.push_back(function(16, 0));
    recs.push_back(stitch(4, 600, 2300));
    for (int i = 1; i <= 4; ++i) recs.push_back(plain(350 + i * 100, 2300 + (i % 2) * 100));
    recs.push_back(stitch(4, 0, 0));
    // One copy of it, selected by function 17: it starts at the plain point
    // and runs towards the pattern point. The range itself leaves the design.
    recs.push_back(function(17, 0));
    recs.push_back(plain(1500, 1800));
    recs.push_back(stitch(4, 1500, 1600));
    try {
        const std::string bytes = encode(recs);
        std::FILE* f = std::fopen(argv[1], "wb");
        if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
            std::perror(argv[1]);
            return 1;
        }
    } catch (...) {
        return 1;
    }
    return 0;
}
