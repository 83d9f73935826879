// The CND files the benchmark measures, built with the tests' CND builder:
// plain runs, satin columns with corners, four-corner fills and a placed
// pattern range, each in a small and a large size, with the points they give.
#pragma once

#include <string>
#include <vector>

#include "support/cndbuilder.h"

namespace bench {

struct BenchFile {
    std::string name;                    // e.g. "columns-100k"; also the file's base name
    std::string kind;                    // "plain", "columns", "fills" or "pattern"
    std::vector<cndtest::Record> records;
    long long expectedPoints;            // points of the converted design (sum of segment counts)
};

// The files in the order they are reported: each kind small, then large.
std::vector<BenchFile> benchFiles();

}  // namespace bench
