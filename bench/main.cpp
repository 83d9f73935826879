// trovek-bench: per benchmark file, the floor, the conversion through
// cndtozixDll and the stand-in's JSON save, measured in one run with the call
// log off; files that do not convert whole into their points are refused.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/benchfiles.h"
#include "bench/floor.h"
#include "bench/summary.h"
#include "host/Drevan.h"
#include "host/Korvex.h"
#include "host/Tamlet.h"
#include "standin/control.h"

// The library's exports, declared here so the benchmark depends only on the ABI.
extern "C" {
void cndtozixDllSetup(void* settings, std::uint32_t size);
// Both paths are non-const char*, so callers here pass the data() of a std::string they own rather
// than a literal or c_str(). Every call in this program gives a null outPath and treats 0 as
// success.
int cndtozixDll(char* inPath, char* outPath);
}

namespace {

const char kUsage[] =
    "usage: trovek-bench [--write-files=DIR] [benchmark flags]\n"
    "\n"
    "Measures the floor, the conversion and the JSON save of each benchmark file\n"
    "and prints a table of the minimum times over the repetitions. Defaults:\n"
    "--benchmark_repetitions=10 --benchmark_min_time=0.1\n"
    "--benchmark_enable_random_interleaving=true (any of them may be given).\n"
    "\n"
    "  --write-files=DIR  write the benchmark files to DIR as NAME.cnd and exit\n";

// The registered benchmarks keep pointers to these, so the vector holding them must neither grow
// nor go away until the benchmarks have run.
struct Prepared {
    bench::FileFacts facts;
    std::string path;
};

// Raised by the error callback that run installs. checkConverts zeroes it before its conversion,
// so the count it reads belongs to one file.
int errorsReported = 0;

// Converts once and checks the design: true when it is whole.
bool checkConverts(const bench::BenchFile& file, std::string path) {
    errorsReported = 0;
    const int result = cndtozixDll(path.data(), nullptr);
    // Counts what the conversion just left in the host's segment store, so it has to run before
    // another file is converted.
    const long long points = standin::pointTotal(getVMSegmentCount());
    // A result of 0 is not enough: the conversion must also report no error and give the exact
    // point count, 10000 for plain-10k.
    if (result != 0 || errorsReported != 0 || points != file.expectedPoints) {
        std::fprintf(stderr, "trovek-bench: %s converts with result %d, %d errors, %lld points (expected 0, 0, %lld)\n",
                     file.name.c_str(), result, errorsReported, points, file.expectedPoints);
        return false;
    }
    return true;
}

void setCounters(benchmark::State& state, const bench::FileFacts& f, bool points) {
    using benchmark::Counter;
    // An iteration-invariant rate is multiplied by the iterations and divided by the time: 10000
    // records over 50 iterations in 0.5 s show as 1000000 records/s.
    state.counters["records/s"] = Counter(static_cast<double>(f.records), Counter::kIsIterationInvariantRate);
    if (points) state.counters["points/s"] = Counter(static_cast<double>(f.points), Counter::kIsIterationInvariantRate);
}

void floorBenchmark(benchmark::State& state, const Prepared* f) {
    // Declared outside the loop because readFloor only clears it: the capacity stays, so later
    // iterations don't pay for growing the vector again.
    std::vector<bench::DecodedRecord> records;
    for (auto _ : state) {
        if (!bench::readFloor(f->path.c_str(), &records)) {
            state.SkipWithError("cannot open the file");
            break;
        }
        // Together with the clobber below, this keeps the compiler from dropping the decoding,
        // whose result nothing else uses.
        benchmark::DoNotOptimize(records.data());
        benchmark::ClobberMemory();
    }
    setCounters(state, f->facts, false);
}

void convertBenchmark(benchmark::State& state, const Prepared* f) {
    std::string path = f->path;
    for (auto _ : state) {
        if (cndtozixDll(path.data(), nullptr) != 0) {
            state.SkipWithError("the conversion failed");
            break;
        }
    }
    setCounters(state, f->facts, true);
}

// The header only adds a few fields to the text, so a default one stands in
// for the conversion's own, which the library keeps to itself.
void saveBenchmark(benchmark::State& state, const Prepared* f, const std::string* outPath) {
    std::string path = f->path;
    // Runs untimed, and in each save benchmark anew: with random interleaving, the store may hold
    // another file's design by the time this one starts.
    if (cndtozixDll(path.data(), nullptr) != 0) {
        state.SkipWithError("the conversion failed");
        return;
    }
    const int segments = getVMSegmentCount();
    ZixHeader header;
    std::string out = *outPath;
    for (auto _ : state) {
        if (savzix(out.data(), &header, 0, segments, 1) != 0) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    setCounters(state, f->facts, true);
}

// Wall time, shown in milliseconds, with the minimum of the repetitions
// beside the mean and median.
void configure(benchmark::internal::Benchmark* b) {
    b->UseRealTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", [](const std::vector<double>& v) {
        // Receives one value per repetition; the empty case is caught because min_element would
        // then return end(), which can't be dereferenced.
        return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
    });
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write, and so that a
    // failure to flush the last bytes counts as well.
    return std::fclose(f) == 0 && ok;
}

// argv with the benchmark defaults put before the user's flags, each only
// when the user did not give that flag.
std::vector<char*> withDefaults(int argc, char** argv) {
    // Static because the returned vector holds pointers into these strings, which must outlive the
    // call.
    static std::string defaults[] = {"--benchmark_repetitions=10", "--benchmark_min_time=0.1",
                                     "--benchmark_enable_random_interleaving=true"};
    std::vector<char*> args{argv[0]};
    for (std::string& d : defaults) {
        // The '=' is kept so that only the whole flag name matches: a user's
        // --benchmark_repetitions=3 drops the default of 10 and leaves the other two.
        const std::string flag = d.substr(0, d.find('=') + 1);
        bool given = false;
        for (int i = 1; i < argc; ++i) given = given || std::strncmp(argv[i], flag.c_str(), flag.size()) == 0;
        if (!given) args.push_back(d.data());
    }
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    return args;
}

int run(int argc, char** argv) {
    std::string writeDir;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        // 14 is the length of "--write-files=". An empty DIR leaves writeDir empty, which acts as
        // if the flag were not given.
        if (std::strncmp(argv[i], "--write-files=", 14) == 0) {
            writeDir = argv[i] + 14;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            rest.push_back(argv[i]);
        }
    }

    standin::setRecording(false);
    standin::onError([](int, const char*) { ++errorsReported; });
    std::vector<unsigned char> settings(1347, 0);
    cndtozixDllSetup(settings.data(), static_cast<std::uint32_t>(settings.size()));

    const std::vector<bench::BenchFile> files = bench::benchFiles();
    cndtest::TempDir dir;
    const std::string target = writeDir.empty() ? dir.path() : writeDir;
    // Throws when the directory can't be made; main reports that and exits with 1.
    if (!writeDir.empty()) std::filesystem::create_directories(writeDir);

    std::vector<Prepared> prepared;
    bool whole = true;
    for (const bench::BenchFile& f : files) {
        const std::string path = target + "/" + f.name + ".cnd";
        if (!writeBytes(path, cndtest::encode(f.records))) {
            std::fprintf(stderr, "trovek-bench: cannot write %s\n", path.c_str());
            return 1;
        }
        // checkConverts stands left of && so that each file is still checked and reported after an
        // earlier one has failed.
        whole = checkConverts(f, path) && whole;
        prepared.push_back(Prepared{{f.name, f.kind, static_cast<long long>(f.records.size()), f.expectedPoints}, path});
    }
    if (!whole) return 1;
    // With --write-files the files are on disk by now and have passed the check; nothing is
    // measured.
    if (!writeDir.empty()) return 0;

    const std::string savePath = dir.file("save.json");
    for (const Prepared& p : prepared) {
        configure(benchmark::RegisterBenchmark(("floor/" + p.facts.name).c_str(), floorBenchmark, &p));
        configure(benchmark::RegisterBenchmark(("convert/" + p.facts.name).c_str(), convertBenchmark, &p));
        configure(benchmark::RegisterBenchmark(("save/" + p.facts.name).c_str(), saveBenchmark, &p, &savePath));
    }

    std::vector<char*> args = withDefaults(static_cast<int>(rest.size()), rest.data());
    // Leaves out the null pointer that withDefaults appends to end the list as argv does.
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    // Initialize has removed the flags it knows, so anything left is a mistyped or unknown
    // argument; exit code 2 sets this apart from the failures that give 1.
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

    bench::SummaryReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                          : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Flushed before printSummary writes through stdout, so that the summary comes after the
    // reporter's output.
    std::cout.flush();
    std::vector<bench::FileFacts> facts;
    for (const Prepared& p : prepared) facts.push_back(p.facts);
    bench::printSummary(stdout, facts, reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trovek-bench: %s\n", e.what());
    }
    return 1;
}
