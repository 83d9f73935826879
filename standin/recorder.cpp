// The stand-in's test controls: the call log, fault injection (including the
// wrapped malloc that the unit tests link against) and reset. The fault table
// is fixed-size so that __wrap_malloc never allocates.
#include <cstdlib>
#include <exception>
#include <utility>

#include "../host/Tamlet.h"
#include "internal.h"

namespace standin {
namespace {

// Never destroyed: host calls made by static destructors still find it.
std::vector<Call>& log() {
    static auto* calls = new std::vector<Call>();
    return *calls;
}

std::function<void(int, const char*)>& sink() {
    static auto* s = new std::function<void(int, const char*)>();
    return *s;
}

struct Armed {
    bool used;
    Fault op;
    int remaining;  // calls still to go; fires when it reaches 0
    int code;
};

constexpr int kMaxFaults = 32;
Armed faults[kMaxFaults];
int armedFaults = 0;       // faults armed and not yet fired
int armedBlockAllocs = 0;  // lets __wrap_malloc skip the table when nothing is armed
bool recordingOn = true;

}  // namespace

namespace detail {

void record(Call&& call) {
    if (!recordingOn) return;
    try {
        log().push_back(std::move(call));
    } catch (...) {
    }
}

void record(const char* name, std::initializer_list<long long> ints, std::initializer_list<double> reals,
            const char* text) {
    if (!recordingOn) return;
    try {
        Call c;
        c.name = name;
        c.ints = ints;
        c.reals = reals;
        if (text != nullptr) {
            c.text = text;
            c.hasText = true;
        }
        record(std::move(c));
    } catch (...) {
    }
}

bool injected(Fault op, int* code) {
    if (armedFaults == 0) return false;  // every store call asks: keep it cheap
    bool fired = false;
    for (Armed& f : faults) {
        if (!f.used || f.op != op) continue;
        if (--f.remaining > 0) continue;
        f.used = false;
        --armedFaults;
        if (op == Fault::blockAlloc) --armedBlockAllocs;
        if (!fired && code != nullptr) *code = f.code;
        fired = true;
    }
    return fired;
}

}  // namespace detail

void reset() {
    detail::setUpArrays();
    detail::zeroGlobals();
    clearFaults();
    clearCalls();
}

void setRecording(bool on) { recordingOn = on; }
bool recording() { return recordingOn; }

const std::vector<Call>& calls() { return log(); }

void clearCalls() { log().clear(); }

std::vector<Call> callsNamed(const std::string& name) {
    std::vector<Call> out;
    try {
        for (const Call& c : log())
            if (c.name == name) out.push_back(c);
    } catch (...) {
    }
    return out;
}

void failAt(Fault op, int nth, int code) {
    if (nth < 1) return;
    for (Armed& f : faults) {
        if (f.used) continue;
        f = Armed{true, op, nth, code};
        ++armedFaults;
        if (op == Fault::blockAlloc) ++armedBlockAllocs;
        return;
    }
}

void clearFaults() {
    for (Armed& f : faults) f.used = false;
    armedFaults = 0;
    armedBlockAllocs = 0;
}

void onError(std::function<void(int code, const char* text)> s) { sink() = std::move(s); }

namespace detail {
// The error sink, for design.cpp's error(); never throws.
void callErrorSink(int code, const char* text) {
    try {
        if (sink()) sink()(code, text);
    } catch (...) {
    }
}
}  // namespace detail

}  // namespace standin

// The unit tests link with --wrap=malloc so the converter's block buffers come
// here; inside this library malloc is the real one. Only whole KiB requests
// count as block buffers: where the C++ runtime is linked statically (the
// Windows build) its own allocations come through here too.
extern "C" HOST_API void* __wrap_malloc(std::size_t n) {
    if (standin::armedBlockAllocs > 0 && n != 0 && n % 1024 == 0 &&
        standin::detail::injected(standin::Fault::blockAlloc, nullptr))
        return nullptr;
    return std::malloc(n);
}
