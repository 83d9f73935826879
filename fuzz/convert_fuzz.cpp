// libFuzzer target: the input's first bytes choose the settings that change a
// conversion and at most one host fault (fuzz/fuzzinput.h), the rest is a CND
// file. Each input is converted twice, with and without saving (and once
// more without its fault when a store fault let it succeed), and every
// result, design and file left is checked; a failed check aborts. Relies on the stand-in host (fresh by reset for each
// conversion) and on a private scratch directory removed at exit.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cnd/cndconvert.h"
#include "fuzz/designcheck.h"
#include "fuzz/fuzzinput.h"
#include "host/Tamlet.h"
#include "standin/control.h"

// 0 leaves reallocate, getBlock and saveBlock faults out (CMake option
// TROVEK_FUZZ_STORE_FAULTS), so that the fuzzer can reach the rest while a
// known store fault is being mended.
#ifndef TROVEK_FUZZ_STORE_FAULTS
#  define TROVEK_FUZZ_STORE_FAULTS 1
#endif

// Present under the sanitizers only: lets a report remove the scratch files.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

// AddressSanitizer's defaults for this program (ASAN_OPTIONS still wins): no
// fill of new blocks, which costs a 4 KB memset for every block buffer of a
// copy; a 1 MB quarantine, which still holds the last few hundred blocks
// freed (a use after free is caught within one conversion) while freed
// memory is reused warm; and short allocation stacks, which a report needs
// only a few frames of. Together they double the executions a second. Read
// only when AddressSanitizer is linked in.
extern "C" const char* __asan_default_options() {
    return "max_malloc_fill_size=0:quarantine_size_mb=1:thread_local_quarantine_size_kb=64:malloc_context_size=5";
}

namespace {

using fuzzinput::Config;
using standin::Fault;

// The directory and its two files. The input file stays from one input to the
// next, rewritten in place through inFd: creating and removing it would cost
// a file each time. The directory stays open for the check of what a save left.
struct Scratch {
    std::string dir, in, out;
    int inFd = -1;
    DIR* listing = nullptr;
};

Scratch& scratch() {
    static Scratch* s = new Scratch();
    return *s;
}

void removeScratch() {
    const Scratch& s = scratch();
    if (s.dir.empty()) return;
    std::remove(s.in.c_str());
    std::remove(s.out.c_str());
    rmdir(s.dir.c_str());
}

// A design finding: what failed and the input's settings, then abort, which
// libFuzzer reports with the input.
[[noreturn]] void finding(const std::string& what, const Config& c) {
    std::fprintf(stderr,
                 "trovek-fuzz finding: %s\n  fault %s op %d nth %d code %d; runLimit %d headerOption %u "
                 "fillAngleMode %u colourSeed %d\n",
                 what.c_str(), c.faulted ? "on" : "off", static_cast<int>(c.op), c.nth, c.code, c.runLimit,
                 c.headerOption, c.fillAngleMode, c.colourSeed);
    removeScratch();
    std::abort();
}

struct sigaction& previousHandler(int sig) {
    static struct sigaction onInt {}, onTerm {};
    return sig == SIGINT ? onInt : onTerm;
}

// Only async-signal-safe calls: unlink and rmdir on paths made beforehand.
void onStop(int sig, siginfo_t* info, void* context) {
    const Scratch& s = scratch();
    unlink(s.in.c_str());
    unlink(s.out.c_str());
    rmdir(s.dir.c_str());
    const struct sigaction& prev = previousHandler(sig);
    if ((prev.sa_flags & SA_SIGINFO) != 0 && prev.sa_sigaction != nullptr) {
        prev.sa_sigaction(sig, info, context);
    } else if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN && prev.sa_handler != nullptr) {
        prev.sa_handler(sig);
    } else {
        signal(sig, SIG_DFL);
        raise(sig);
    }
}

// The scratch directory: in memory (/dev/shm) where there is one, since every
// input creates and removes several files; else in TMPDIR or /tmp.
bool makeScratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    if (access("/dev/shm", W_OK | X_OK) == 0) base = "/dev/shm";
    std::string tmpl = base + "/trovek-fuzz-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) return false;
    Scratch& s = scratch();
    s.dir = tmpl;
    s.in = s.dir + "/in.cnd";
    s.out = s.dir + "/out.json";
    s.inFd = open(s.in.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    s.listing = opendir(s.dir.c_str());
    if (s.inFd < 0 || s.listing == nullptr) {
        removeScratch();
        return false;
    }
    std::atexit(removeScratch);
    if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(removeScratch);
    // libFuzzer ends on SIGINT and SIGTERM without running atexit: remove the
    // files first, then let its own handler go on.
    for (int sig : {SIGINT, SIGTERM}) {
        struct sigaction mine {};
        mine.sa_sigaction = onStop;
        mine.sa_flags = SA_SIGINFO;
        sigemptyset(&mine.sa_mask);
        sigaction(sig, &mine, &previousHandler(sig));
    }
    return true;
}

// Error reports of the conversion under way, kept without allocating.
struct Reports {
    static constexpr int kMax = 16;
    int codes[kMax];
    int n = 0;
    bool any() const { return n > 0; }
    bool has(int code) const {
        for (int i = 0; i < n && i < kMax; ++i)
            if (codes[i] == code) return true;
        return false;
    }
};

Reports& reports() {
    static Reports r;
    return r;
}

bool isStoreFault(Fault op) { return op == Fault::reallocate || op == Fault::getBlock || op == Fault::saveBlock; }

// The fault to arm, or none: the switch keeps the store faults off.
bool armsFault(const Config& c) { return c.faulted && (TROVEK_FUZZ_STORE_FAULTS || !isStoreFault(c.op)); }

struct Outcome {
    int result = 0;
    int pointCount = -1;
    std::uint64_t design = 0;  // fingerprint of the host's design, when readable
};

// The file at path, whole, into *bytes (its capacity reused): false when it
// cannot be opened or read.
bool readWhole(const std::string& path, std::string* bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && st.st_size >= 0;
    bytes->resize(ok ? static_cast<std::size_t>(st.st_size) : 0);
    for (std::size_t at = 0; ok && at < bytes->size();) {
        const ssize_t n = read(fd, &(*bytes)[at], bytes->size() - at);
        if (n <= 0) ok = false;
        at += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    close(fd);
    return ok;
}

// Only the input and, after a save, the design may lie in the scratch directory.
bool scratchHoldsOnly(bool withOutput) {
    DIR* d = scratch().listing;
    rewinddir(d);  // lists the directory as it is now
    bool ok = true;
    while (const dirent* e = readdir(d)) {
        const char* n = e->d_name;
        if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0 || std::strcmp(n, "in.cnd") == 0) continue;
        if (withOutput && std::strcmp(n, "out.json") == 0) continue;
        ok = false;
    }
    return ok;
}

// A result the conversion may give: 0, a reported code, the injected code,
// or -1 after a reported error or a store fault.
bool resultAllowed(int r, const Config& c, bool faulted) {
    if (r == 0 || reports().has(r)) return true;
    if (faulted && c.op != Fault::blockAlloc && r == c.code) return true;
    return r == -1 && (reports().any() || (faulted && isStoreFault(c.op)));
}

// One conversion from a fresh host: settings of c, c's fault when faulted,
// saved (the design's bytes read back into *saved) when saved is not null.
// Checks what it leaves and returns it.
Outcome convert(const Config& c, bool faulted, std::string* saved) {
    const bool save = saved != nullptr;
    standin::reset();
    userfile settings{};
    settings.runLimit = c.runLimit;
    for (int k = 0; k < 10; ++k)
        settings.colourTable[k] = static_cast<std::int16_t>(static_cast<std::uint16_t>(c.colourSeed) * (k + 1));
    settings.headerOption = c.headerOption;
    settings.fillAngleMode = c.fillAngleMode;
    cndtozixDllSetup(&settings, sizeof settings);
    reports().n = 0;

    Scratch& s = scratch();
    if (faulted) standin::failAt(c.op, c.nth, c.code);
    Outcome o;
    o.result = cndtozixDll(s.in.data(), save ? s.out.data() : nullptr);
    standin::clearFaults();

    if (!resultAllowed(o.result, c, faulted)) finding("result " + std::to_string(o.result) + " was not reported", c);
    // A failed store leaves the host's arrays as they are; only the result and the files are checked then.
    const bool storeFailed = faulted && isStoreFault(c.op);
    if (!storeFailed) {
        o.pointCount = designcheck::finalPointCount();
        const std::string fault = designcheck::checkHostDesign(o.result, o.pointCount);
        if (!fault.empty()) finding(fault, c);
        o.design = designcheck::fingerprint(o.pointCount);
    }
    // Without a path savzix is never called, so only a save can leave files.
    if (!save) return o;
    const bool exists = readWhole(s.out, saved);
    if (o.result != 0 && exists) finding("a failed conversion left an output file", c);
    if (o.result == 0 && !exists) finding("a successful conversion saved no file", c);
    if (o.result == 0 && !storeFailed) {
        const std::string fault = designcheck::checkSavedDesign(*saved, o.pointCount, getVMSegmentCount());
        if (!fault.empty()) finding(fault, c);
    }
    if (!scratchHoldsOnly(o.result == 0)) finding("the save left a stray file beside the output", c);
    if (exists) std::remove(s.out.c_str());
    return o;
}

// The input file becomes data's size bytes, in place.
bool writeInput(const std::uint8_t* data, std::size_t size) {
    const int fd = scratch().inFd;
    for (std::size_t at = 0; at < size;) {
        const ssize_t n = pwrite(fd, data + at, size - at, static_cast<off_t>(at));
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return ftruncate(fd, static_cast<off_t>(size)) == 0;
}

// The designs read back after a save: kept from input to input, so that a
// large design is not allocated afresh each time.
std::string& savedBytes(int which) {
    static std::string* kept = new std::string[2];
    return kept[which];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        standin::setRecording(false);
        standin::onError([](int code, const char*) {
            Reports& r = reports();
            if (r.n < Reports::kMax) r.codes[r.n] = code;
            ++r.n;
        });
        return makeScratch();
    }();
    if (!ready) std::abort();

    const std::uint8_t* cnd = nullptr;
    std::size_t cndSize = 0;
    const Config c = fuzzinput::decode(data, size, &cnd, &cndSize);
    if (!writeInput(cnd, cndSize)) finding("cannot write the scratch input", c);
    const bool faulted = armsFault(c);

    // The same input converted twice, with and without an output path: the
    // same result (unless the save itself failed) and the same design.
    const Outcome saved = convert(c, faulted, &savedBytes(0));
    const Outcome unsaved = convert(c, faulted, nullptr);
    const bool saveFailed = faulted && c.op == Fault::savzix && saved.result == c.code && unsaved.result == 0;
    if (unsaved.result != saved.result && !saveFailed)
        finding("without an output path the result is " + std::to_string(unsaved.result) + ", with one " +
                    std::to_string(saved.result),
                c);
    if (unsaved.pointCount != saved.pointCount || unsaved.design != saved.design)
        finding("the same input converted to a different design", c);

    // A store that fails or runs short of a block buffer saves the clean design or nothing.
    if (faulted && (isStoreFault(c.op) || c.op == Fault::blockAlloc) && saved.result == 0) {
        const Outcome clean = convert(c, false, &savedBytes(1));
        if (clean.result != 0 || savedBytes(1) != savedBytes(0))
            finding("a host store fault changed the saved design", c);
    }
    // The host keeps its heap blocks from one reset to the next: an input
    // leaves as many as it found, so libFuzzer sees no leak to look for.
    return 0;
}
