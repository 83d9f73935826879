// trovek-convert: a small host program around the converter. It hands the
// library a settings record, converts one CND file through the exported entry
// points and, with an output path, lets the stand-in host save the design JSON.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "host/Tamlet.h"
#include "standin/control.h"

#if defined(_WIN32)
#  define WIN32_LEAN_AND_MEAN
#  ifndef NOMINMAX
#    define NOMINMAX  // the host's min and max are functions
#  endif
#  include <windows.h>
#endif

// The library's exports, declared here so the tool depends only on the ABI.
extern "C" {
// extern "C" names carry no parameter types, so a declaration that disagrees with the library
// still links and goes wrong only at run time. Change these together with the exports.
void cndtozixDllSetup(void* settings, std::uint32_t size);
// The paths are plain char*, so callers pass writable buffers. A null outPath converts without
// saving, and a non-zero result means the conversion or the save failed.
int cndtozixDll(char* inPath, char* outPath);
int cndtozixDllBuild();
}

namespace {

// The usage text spells this number out as 1347, so the two have to change together; the warnings
// in run print the constant itself.
constexpr std::size_t kSettingsBytes = 1347;

// The exit statuses promised here are the ones run, usageError and main return. Keep them in step.
const char kUsage[] =
    "usage: trovek-convert [--settings FILE] INPUT [OUTPUT]\n"
    "\n"
    "Converts the CND stitch file INPUT (a file or a pipe) into a design. With\n"
    "OUTPUT the design is written there as one JSON object (format\n"
    "\"trovek-design\", version 1): the header, then every segment with its\n"
    "settings and points. An existing OUTPUT is replaced whole and keeps its\n"
    "permissions; a symbolic link is followed to the file it names; a failed\n"
    "save, or one ended by SIGINT, SIGTERM or SIGHUP, leaves OUTPUT as it was.\n"
    "An OUTPUT that names an open descriptor (/dev/stdout, /dev/fd/N,\n"
    "/proc/self/fd/N) is written through it as the shell opened it (a file\n"
    "after > from its start, after >> at its end); a pipe, FIFO, terminal or\n"
    "device (/dev/null) is written into. Neither is replaced, and a failed\n"
    "save may leave part of the design there.\n"
    "\n"
    "  --settings FILE  hand the first 1347 bytes of FILE to the library as the\n"
    "                   host's settings record (default: 1347 zero bytes); a\n"
    "                   file of another size is used with a warning\n"
    "  --help           show this text\n"
    "\n"
    "On success one line goes to stdout (stderr when OUTPUT names stdout):\n"
    "  INPUT: N segments, P points -> OUTPUT (or \"no output\")\n"
    "Each error the library reports goes to stderr as\n"
    "  trovek-convert: error CODE: TEXT\n"
    "where an input that cannot be opened or read adds the system's reason\n"
    "(\": REASON\"); a failed save is reported as\n"
    "  trovek-convert: cannot save OUTPUT: REASON\n"
    "\n"
    "Exit status: 0 converted; 1 the conversion or the save failed (its result\n"
    "is printed); 2 usage error (also OUTPUT or the settings file being INPUT\n"
    "itself, or OUTPUT being the settings file) or unreadable settings file.\n";

// Returns 2, the usage status, so that run can report and leave in one statement. arg is appended
// directly to what, so any separating space belongs to what.
int usageError(const char* what, const char* arg) {
    std::fprintf(stderr, "trovek-convert: %s%s\ntry 'trovek-convert --help'\n", what, arg);
    return 2;
}

// True when a and b name one existing file (one device and inode, or one
// volume and file index), through whatever paths or links.
bool sameFile(const std::string& a, const std::string& b) {
#if defined(_WIN32)
    BY_HANDLE_FILE_INFORMATION info[2];
    const std::string* paths[2] = {&a, &b};
    for (int k = 0; k < 2; ++k) {
        // Backup semantics let a directory open too; no access is asked for.
        const HANDLE h = CreateFileA(paths[k]->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        // A path that cannot be opened counts as a different file, which lets an OUTPUT that does
        // not exist yet pass the checks in run.
        if (h == INVALID_HANDLE_VALUE) return false;
        const BOOL ok = GetFileInformationByHandle(h, &info[k]);
        // Closed before ok is tested, so a failed query does not leak the handle.
        CloseHandle(h);
        if (!ok) return false;
    }
    // The file index is one number split into two halves and is unique only within its volume, so
    // all three fields must agree.
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
#else
    struct stat sa, sb;
    // stat follows symbolic links, so a link and its target compare equal. Inode numbers repeat
    // across devices, hence the device test. If either stat fails, as for an OUTPUT still to be
    // created, the answer is false.
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}

// Reads at most the settings record's size from path into *bytes: 0, or the
// errno of the failed open or read. *longer tells whether more bytes follow.
int readSettings(const std::string& path, std::vector<unsigned char>* bytes, bool* longer) {
    // Cleared so that a failure that sets no errno is seen as 0 and becomes EIO; otherwise an old
    // value could be reported, or a failure returned as success.
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return errno != 0 ? errno : EIO;
    bytes->assign(kSettingsBytes + 1, 0);  // one more byte tells a longer file
    const std::size_t n = std::fread(bytes->data(), 1, bytes->size(), f);
    // Taken before fclose, which may change errno.
    const int reason = std::ferror(f) ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(f);
    *longer = n > kSettingsBytes;
    // Cuts off the probe byte or the unread tail. A 2000-byte file gives n = 1348, so *longer is
    // true and 1347 bytes stay; a 100-byte file keeps 100 bytes, which the caller sees from the
    // size.
    bytes->resize(n > kSettingsBytes ? kSettingsBytes : n);
    return reason;
}

// One report of the library; reason is errno as the reporter left it, named
// for the file errors only.
void printError(int code, const char* text, int reason) {
    // A std::string must not be built from a null pointer, so a missing text becomes an empty
    // path.
    const std::string path = text != nullptr ? text : "";
    std::string message;
    switch (code) {
        case 2: message = "cannot open input file " + path; break;
        case 3: message = "cannot close input file " + path; break;
        case 2004: message = "a segment reached 4000 points"; break;
        case 2005: message = "the design reached 100000 points"; break;
        default: message = "host error"; break;
    }
    // The limit errors do not come from a system call, so errno would mislead there. Code 2 with
    // text a.cnd and ENOENT ends in "cannot open input file a.cnd: " and the system's reason.
    if ((code == 2 || code == 3) && reason != 0) message += std::string(": ") + std::strerror(reason);
    std::fprintf(stderr, "trovek-convert: error %d: %s\n", code, message.c_str());
}

// Parses the arguments, rejects paths that name one file, loads the settings, then converts and
// prints the summary. Nothing is handed to the library until every check has passed, so status 2
// means no conversion was started.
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
            // The next argument is taken whatever it looks like, even with a leading dash. If the
            // option is repeated, the last file wins.
            settingsPath = argv[++i];
            haveSettings = true;
        } else if (!optionsDone && arg == "--") {
            // Everything after -- is a path, so "-- -a.cnd" converts a file named -a.cnd. A lone
            // "-" is a path too, since options need more than one character.
            optionsDone = true;
        } else if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
            return usageError("unknown option ", arg.c_str());
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty()) return usageError("no INPUT given", "");
    if (paths.size() > 2) return usageError("too many arguments: ", paths[2].c_str());

    // Writable copies for the library's char* parameters; paths keeps the arguments as typed for
    // the summary.
    std::string input = paths[0];
    std::string output = paths.size() > 1 ? paths[1] : std::string();
    // Converting must never overwrite what it reads.
    if (!output.empty() && sameFile(output, input))
        return usageError("OUTPUT is the same file as INPUT: ", output.c_str());
    if (haveSettings && sameFile(settingsPath, input))
        return usageError("the settings file is the same file as INPUT: ", settingsPath.c_str());
    if (haveSettings && !output.empty() && sameFile(output, settingsPath))
        return usageError("OUTPUT is the same file as the settings file: ", output.c_str());

    std::vector<unsigned char> settings;
    if (haveSettings) {
        bool longer = false;
        const int reason = readSettings(settingsPath, &settings, &longer);
        if (reason != 0) {
            std::fprintf(stderr, "trovek-convert: cannot read settings file %s: %s\n", settingsPath.c_str(),
                         std::strerror(reason));
            return 2;
        }
        if (longer)
            std::fprintf(stderr,
                         "trovek-convert: warning: settings file %s is longer than %zu bytes: "
                         "only the first %zu are used\n",
                         settingsPath.c_str(), kSettingsBytes, kSettingsBytes);
        else if (settings.size() != kSettingsBytes)
            std::fprintf(stderr,
                         "trovek-convert: warning: settings file %s has %zu bytes, not %zu: "
                         "the rest of the record is zero\n",
                         settingsPath.c_str(), settings.size(), kSettingsBytes);
    } else {
        settings.assign(kSettingsBytes, 0);
    }

    // Error 2 and 3 carry the path; fall back to the input should one come without.
    standin::onError([&input](int code, const char* text) {
        // Saved first, because building the message may itself change errno.
        const int reason = errno;
        printError(code, text != nullptr ? text : input.c_str(), reason);
    });
    // Setup comes before the conversion, and settings lives until run returns, so the record
    // outlasts the call. An empty settings file is passed as null with size 0.
    cndtozixDllSetup(settings.empty() ? nullptr : settings.data(), static_cast<std::uint32_t>(settings.size()));

    const int result = cndtozixDll(input.data(), paths.size() > 1 ? output.data() : nullptr);
    if (result != 0) {
        // A non-zero save errno tells a failed save from a failed conversion. The result line
        // follows in both cases.
        if (standin::lastSaveErrno() != 0)
            std::fprintf(stderr, "trovek-convert: cannot save %s: %s\n", output.c_str(),
                         std::strerror(standin::lastSaveErrno()));
        std::fprintf(stderr, "trovek-convert: conversion failed (result %d)\n", result);
        return 1;
    }
    // A design on stdout is all that stdout holds.
    const bool designOnStdout = paths.size() > 1 && standin::namedDescriptor(output.c_str()) == 1;
    std::FILE* summary = designOnStdout ? stderr : stdout;
    // Read only after a successful conversion, from the design the host then holds.
    const int segments = getVMSegmentCount();
    std::fprintf(summary, "%s: %d segments, %lld points -> %s\n", paths[0].c_str(), segments,
                 standin::pointTotal(segments), paths.size() > 1 ? paths[1].c_str() : "no output");
    // Output to a file or pipe is buffered, so a full disk may show only at the flush. A summary
    // that cannot be written turns the status into 1.
    if (std::fflush(summary) == 0) return 0;
    std::fprintf(stderr, "trovek-convert: cannot write to %s: %s\n", designOnStdout ? "stderr" : "stdout",
                 std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // An exception leaving main would end the process abnormally; caught here, it gives a message
    // and status 1.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trovek-convert: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "trovek-convert: unexpected failure\n");
    }
    return 1;
}
