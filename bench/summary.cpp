// The summary table. Times are the minimum over repetitions because the
// machine is shared: the least time is the one least disturbed by others.
#include "summary.h"

namespace bench {

// Collects the least time per iteration of each benchmark as batches of runs arrive, then prints
// tables from those times. ReportRuns fills best_ and repetitions_ across calls, so printSummary
// must run after the benchmarks have reported. It looks times up through minSeconds, whose
// negative result for a missing name ends up as a dash in the table.
void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    std::vector<Run> shown;
    for (const Run& run : runs) {
        if (run.repetitions > repetitions_) repetitions_ = run.repetitions;
        // Other aggregates, such as a mean or a deviation, must not compete for the minimum.
        const bool usable = run.run_type == Run::RT_Iteration || run.aggregate_name == "min";
        if (!run.error_occurred && usable && run.iterations > 0) {
            const double t = run.real_accumulated_time / static_cast<double>(run.iterations);
            auto it = best_.find(run.run_name.function_name);
            if (it == best_.end() || t < it->second) best_[run.run_name.function_name] = t;
        }
        // With repetitions, single iterations are counted above but not shown; failed runs are
        // shown though never timed.
        if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1 || run.error_occurred) shown.push_back(run);
    }
    if (!shown.empty()) benchmark::ConsoleReporter::ReportRuns(shown);
}

double SummaryReporter::minSeconds(const std::string& name) const {
    auto it = best_.find(name);
    return it == best_.end() ? -1.0 : it->second;
}

namespace {

void printMs(std::FILE* out, double seconds) {
    if (seconds < 0)
        std::fprintf(out, " %10s", "-");
    else
        std::fprintf(out, " %10.3f", seconds * 1e3);
}

void printValue(std::FILE* out, double value, bool known) {
    if (known)
        std::fprintf(out, " %9.2f", value);
    else
        std::fprintf(out, " %9s", "-");
}

}  // namespace

void printSummary(std::FILE* out, const std::vector<FileFacts>& files, const SummaryReporter& reporter) {
    std::fprintf(out, "\nMinimum of %lld repetitions, real time; rates of the conversion:\n", reporter.repetitions());
    std::fprintf(out, "%-13s %8s %8s %10s %10s %10s %9s %9s %9s\n", "file", "records", "points", "floor ms",
                 "convert ms", "save ms", "x floor", "Mrec/s", "Mpoint/s");
    for (const FileFacts& f : files) {
        const double floor = reporter.minSeconds("floor/" + f.name);
        const double convert = reporter.minSeconds("convert/" + f.name);
        const double save = reporter.minSeconds("save/" + f.name);
        std::fprintf(out, "%-13s %8lld %8lld", f.name.c_str(), f.records, f.points);
        printMs(out, floor);
        printMs(out, convert);
        printMs(out, save);
        // The quotient is computed before the flag is tested, so a missing time's -1 yields a
        // number that is never printed. 6 ms over a 2 ms floor gives 3.00.
        printValue(out, convert / floor, floor > 0 && convert > 0);
        printValue(out, static_cast<double>(f.records) / convert * 1e-6, convert > 0);
        printValue(out, static_cast<double>(f.points) / convert * 1e-6, convert > 0);
        std::fprintf(out, "\n");
    }

    std::fprintf(out, "\nGrowth of the conversion's cost from the small to the large file of each kind:\n");
    std::fprintf(out, "%-9s %9s %9s %12s\n", "kind", "points x", "cost x", "cost/points");
    std::map<std::string, std::vector<const FileFacts*>> byKind;
    std::vector<std::string> kinds;
    for (const FileFacts& f : files) {
        // The lookup creates an empty group at a kind's first file, so each kind is listed once,
        // in the order of files rather than the map's sorted order.
        if (byKind[f.kind].empty()) kinds.push_back(f.kind);
        byKind[f.kind].push_back(&f);
    }
    for (const std::string& kind : kinds) {
        const auto& group = byKind[kind];
        if (group.size() < 2) continue;
        // Small and large go by position, not by size: files must list a kind's small file first
        // and its large one last.
        const FileFacts& small = *group.front();
        const FileFacts& large = *group.back();
        const double ts = reporter.minSeconds("convert/" + small.name);
        const double tl = reporter.minSeconds("convert/" + large.name);
        const double points = static_cast<double>(large.points) / static_cast<double>(small.points);
        std::fprintf(out, "%-9s %9.2f", kind.c_str(), points);
        printValue(out, tl / ts, ts > 0 && tl > 0);
        std::fprintf(out, "   ");
        // Above 1, cost grows faster than points: 8 times the points at 10 times the time gives
        // 1.25.
        printValue(out, tl / ts / points, ts > 0 && tl > 0);
        std::fprintf(out, "\n");
    }
}

}  // namespace bench
