// The benchmark's console output and its closing table: per file the least
// time of the floor, the conversion and the JSON save over the repetitions of
// one run, the rates and the ratio to the floor, and how the cost grows with size.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// Prints aggregates only when there are repetitions, and keeps the least time
// per iteration of every benchmark.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    using benchmark::ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override;
    // The least real time per iteration in seconds of benchmark name; negative when it did not run.
    double minSeconds(const std::string& name) const;
    long long repetitions() const { return repetitions_; }

private:
    std::map<std::string, double> best_;
    long long repetitions_ = 1;
};

struct FileFacts {
    std::string name, kind;
    long long records, points;
};

// Prints the table of files (benchmarks "floor/NAME", "convert/NAME", "save/NAME")
// and, for each kind with a small and a large file, the growth of the cost.
void printSummary(std::FILE* out, const std::vector<FileFacts>& files, const SummaryReporter& reporter);

}  // namespace bench
