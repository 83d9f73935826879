// Replays fuzz inputs without libFuzzer: every file named, and every file in
// every directory named (in name order, hidden files skipped), goes once through
// LLVMFuzzerTestOneInput, which aborts on a finding. Usage: replay PATH...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The files to replay: a file as given, a directory's regular files sorted.
bool collect(const fs::path& p, std::vector<fs::path>* files) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        std::vector<fs::path> inDir;
        for (const fs::directory_entry& e : fs::directory_iterator(p, ec))
            // Hidden files (such as .gitkeep) are no inputs.
            if (e.is_regular_file() && e.path().filename().string()[0] != '.') inDir.push_back(e.path());
        if (ec) return false;
        std::sort(inDir.begin(), inDir.end());
        files->insert(files->end(), inDir.begin(), inDir.end());
        return true;
    }
    if (!fs::is_regular_file(p, ec)) return false;
    files->push_back(p);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_DIRECTORY...\n", argv[0]);
        return 2;
    }
    try {
        std::vector<fs::path> files;
        for (int i = 1; i < argc; ++i) {
            if (!collect(argv[i], &files)) {
                std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
                return 1;
            }
        }
        for (const fs::path& f : files) {
            std::ifstream in(f, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.good() && !in.eof()) {
                std::fprintf(stderr, "%s: cannot read %s\n", argv[0], f.string().c_str());
                return 1;
            }
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        }
        std::printf("replayed %zu inputs\n", files.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
