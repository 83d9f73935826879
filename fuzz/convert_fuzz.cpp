// libFuzzer target: any byte string as a CND file, converted through the
// exported entry points, with and without saving. Crashes, leaks, hangs and
// undefined behaviour are the findings; the result itself may be anything.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "cnd/cndconvert.h"
#include "standin/control.h"

namespace {

std::string scratchDir() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/trovek-fuzz-XXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::string(d != nullptr ? d : "/tmp");
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool setUp = [] {
        static unsigned char settings[1347] = {};
        settings[0x24] = 40;  // a run limit, so the run check has work to do
        cndtozixDllSetup(settings, sizeof settings);
        return true;
    }();
    (void)setUp;
    standin::reset();  // also empties the call log, which would grow without end

    std::string in = scratchDir() + "/in.cnd";
    std::string out = scratchDir() + "/out.json";
    std::FILE* f = std::fopen(in.c_str(), "wb");
    if (f == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);

    const bool save = size > 0 && (data[size - 1] & 1) != 0;
    cndtozixDll(in.data(), save ? out.data() : nullptr);
    std::remove(out.c_str());
    return 0;
}
