// trovek-convert: a small host program around the converter. It hands the
// library a settings record, converts one CND file through the exported entry
// points and, with an output path, lets the stand-in host save the design JSON.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "host/Tamlet.h"
#include "standin/control.h"

// The library's exports, declared here so the tool depends only on the ABI.
extern "C" {
void cndtozixDllSetup(void* settings, std::uint32_t size);
int cndtozixDll(char* inPath, char* outPath);
int cndtozixDllBuild();
}

namespace {

constexpr std::size_t kSettingsBytes = 1347;

const char kUsage[] =
    "usage: trovek-convert [--settings FILE] INPUT [OUTPUT]\n"
    "\n"
    "Converts the CND stitch file INPUT into a design. With OUTPUT the design is\n"
    "written there as one JSON object (format \"trovek-design\", version 1): the\n"
    "header, then every segment with its settings and points.\n"
    "\n"
    "  --settings FILE  hand the bytes of FILE to the library as the host's\n"
    "                   settings record (default: 1347 zero bytes)\n"
    "  --help           show this text\n"
    "\n"
    "On success one line goes to stdout:\n"
    "  INPUT: N segments, P points -> OUTPUT (or \"no output\")\n"
    "Each error the library reports goes to stderr as\n"
    "  trovek-convert: error CODE: TEXT\n"
    "\n"
    "Exit status: 0 converted; 1 the conversion failed (its result is printed);\n"
    "2 usage error or unreadable settings file.\n";

int usageError(const char* what, const char* arg) {
    std::fprintf(stderr, "trovek-convert: %s%s\ntry 'trovek-convert --help'\n", what, arg);
    return 2;
}

bool readFile(const std::string& path, std::vector<unsigned char>* bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    unsigned char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

void printError(int code, const char* text) {
    const std::string path = text != nullptr ? text : "";
    std::string message;
    switch (code) {
        case 2: message = "cannot open input file " + path; break;
        case 3: message = "cannot close input file " + path; break;
        case 2004: message = "a segment reached 4000 points"; break;
        case 2005: message = "the design reached 100000 points"; break;
        default: message = "host error"; break;
    }
    std::fprintf(stderr, "trovek-convert: error %d: %s\n", code, message.c_str());
}

// Sum of the positive point counts of segments 0..n-1, read straight from the
// store so that counting never grows the array.
long long pointTotal(int n) {
    long long total = 0;
    for (int s = 0; s < n; ++s) {
        const std::uint64_t end = (static_cast<std::uint64_t>(s) + 1) * sizeof(zixstc1);
        if (vm_sgmt1.store.data == nullptr || end > vm_sgmt1.store.allocatedBytes) break;
        zixstc1 rec;
        std::memcpy(&rec, vm_sgmt1.store.data + static_cast<std::size_t>(s) * sizeof(zixstc1), sizeof rec);
        if (rec.count > 0) total += rec.count;
    }
    return total;
}

int run(int argc, char** argv) {
    std::string settingsPath;
    bool haveSettings = false;
    std::vector<std::string> paths;
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsDone && arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!optionsDone && arg == "--settings") {
            if (i + 1 >= argc) return usageError("--settings needs a file", "");
            settingsPath = argv[++i];
            haveSettings = true;
        } else if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
            return usageError("unknown option ", arg.c_str());
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty()) return usageError("no INPUT given", "");
    if (paths.size() > 2) return usageError("too many arguments: ", paths[2].c_str());

    std::vector<unsigned char> settings;
    if (haveSettings) {
        if (!readFile(settingsPath, &settings)) {
            std::fprintf(stderr, "trovek-convert: cannot read settings file %s\n", settingsPath.c_str());
            return 2;
        }
    } else {
        settings.assign(kSettingsBytes, 0);
    }

    std::string input = paths[0];
    // Error 2 and 3 carry the path; fall back to the input should one come without.
    standin::onError([&input](int code, const char* text) {
        printError(code, text != nullptr ? text : input.c_str());
    });
    cndtozixDllSetup(settings.empty() ? nullptr : settings.data(), static_cast<std::uint32_t>(settings.size()));

    std::string output = paths.size() > 1 ? paths[1] : std::string();
    const int result = cndtozixDll(input.data(), paths.size() > 1 ? output.data() : nullptr);
    if (result != 0) {
        std::fprintf(stderr, "trovek-convert: conversion failed (result %d)\n", result);
        return 1;
    }
    const int segments = getVMSegmentCount();
    std::printf("%s: %d segments, %lld points -> %s\n", paths[0].c_str(), segments, pointTotal(segments),
                paths.size() > 1 ? paths[1].c_str() : "no output");
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trovek-convert: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "trovek-convert: unexpected failure\n");
    }
    return 1;
}
