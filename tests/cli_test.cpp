// trovek-convert end to end, as a child process: the converted design JSON,
// error reports with their reasons, exit codes, and what is left on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "support/cndbuilder.h"

namespace {

using namespace cndtest;

struct RunResult {
    int exitCode;
    std::string out, err;
};

class Cli : public ::testing::Test {
protected:
    // Runs the command with args through the shell; before is shell text put in
    // front of it (a umask, or "cat FILE |" to read a pipe). Its stdout and
    // stderr land in a directory of their own, so dir holds only what the
    // command wrote.
    RunResult run(const std::string& args, const std::string& before = "") {
        const std::string outFile = logs.file("stdout"), errFile = logs.file("stderr");
        const std::string cmd =
            before + " '" + TROVEK_CONVERT + "' " + args + " >'" + outFile + "' 2>'" + errFile + "'";
        const int status = std::system(cmd.c_str());
        return RunResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(outFile), readFile(errFile)};
    }
    std::string quoted(const std::string& p) { return "'" + p + "'"; }

    TempDir dir, logs;
};

// The names in a directory.
std::set<std::string> namesIn(const std::string& path) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path)) names.insert(e.path().filename().string());
    return names;
}

std::string reason(int errnum) { return std::strerror(errnum); }

mode_t permissionsOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST_F(Cli, ConvertsPlainStitchesToADesign) {
    const std::string in = dir.write("in.cnd", encode({plain(0, 0), plain(600, 0), plain(600, 300)}));
    const std::string out = dir.file("out.json");
    const RunResult r = run(quoted(in) + " " + quoted(out));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, in + ": 1 segments, 3 points -> " + out + "\n");
    const std::string json = readFile(out);
    EXPECT_EQ(json.rfind("{\"format\":\"trovek-design\",\"version\":1,", 0), 0u) << json;
    EXPECT_NE(json.find("\"segmentCount\":1"), std::string::npos);
    EXPECT_NE(json.find("\"points\":[[0,0],[636,0],[636,318]]"), std::string::npos) << json;
}

TEST_F(Cli, EmptyFileGivesADesignWithoutSegments) {
    const std::string in = dir.write("empty.cnd", "");
    const std::string out = dir.file("out.json");
    const RunResult r = run(quoted(in) + " " + quoted(out));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(readFile(out).find("\"segments\":[]"), std::string::npos) << readFile(out);
}

TEST_F(Cli, FailuresReportAndLeaveNoOutput) {
    std::vector<Record> full;
    full.push_back(plain(0, 0));
    for (int i = 0; i < 3999; ++i) full.push_back(corner(i % 2 ? 6 : 12, 0));
    std::vector<Record> many;
    for (int i = 0; i < 100000; ++i) many.push_back(plain(i % 3000, (i / 3000) % 2));
    struct Case {
        const char* name;
        std::string input;
        std::string errorLine;
    } cases[] = {
        {"missing input", dir.file("missing.cnd"),
         "trovek-convert: error 2: cannot open input file " + dir.file("missing.cnd") + ": " + reason(ENOENT) + "\n"},
        {"a directory as input", dir.path(),
         "trovek-convert: error 2: cannot open input file " + dir.path() + ": " + reason(EISDIR) + "\n"},
        {"4000 points in a segment", dir.write("full.cnd", encode(full)),
         "trovek-convert: error 2004: a segment reached 4000 points\n"},
        {"100000 points in all", dir.write("many.cnd", encode(many)),
         "trovek-convert: error 2005: the design reached 100000 points\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.file("out.json");
        const RunResult r = run(quoted(c.input) + " " + quoted(out));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.rfind(c.errorLine, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("trovek-convert: conversion failed (result -1)"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(Cli, UsageErrors) {
    const std::string in = dir.write("in.cnd", encode({plain(0, 0)}));
    EXPECT_EQ(run("").exitCode, 2);
    EXPECT_EQ(run("--bogus " + quoted(in)).exitCode, 2);
    EXPECT_EQ(run(quoted(in) + " a b").exitCode, 2);
    EXPECT_EQ(run("--settings " + quoted(dir.file("nosuch")) + " " + quoted(in)).exitCode, 2);
    const RunResult help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--settings"), std::string::npos);
}

TEST_F(Cli, ConvertsTheSample) {
    const std::string out = dir.file("sample.json");
    const RunResult r = run(quoted(TROVEK_SAMPLE) + " " + quoted(out));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(readFile(out).find("\"segments\":[{"), std::string::npos);
}

TEST_F(Cli, APipeGivesTheDesignOfTheFile) {
    std::vector<Record> big;  // over two of the reader's chunks
    for (int i = 0; i < 30000; ++i) big.push_back(i % 1000 == 999 ? function(20, 0, 1) : plain(i % 3000, i % 7));
    struct Case {
        const char* name;
        std::string bytes;
        const char* summary;
    } cases[] = {
        {"no header", encode({plain(0, 0), plain(6, 6), plain(12, 0), plain(18, 6)}, false), "1 segments, 4 points"},
        {"header and leading zero records",
         encode({raw(0, 0, 0, 0, 0), raw(0, 0, 0, 0, 0), plain(0, 0), plain(6, 6), plain(12, 0)}),
         "1 segments, 3 points"},
        {"short file with 'A' first", "A\x01\x02", "0 segments, 0 points"},
        {"large file", encode(big, false), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = dir.write("in.cnd", c.bytes);
        const RunResult fromFile = run(quoted(in) + " " + quoted(dir.file("file.json")));
        ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
        if (c.summary != nullptr) {
            EXPECT_NE(fromFile.out.find(c.summary), std::string::npos) << fromFile.out;
        }
        const RunResult fromPipe = run("/dev/stdin " + quoted(dir.file("pipe.json")), "cat " + quoted(in) + " |");
        ASSERT_EQ(fromPipe.exitCode, 0) << fromPipe.err;
        EXPECT_EQ(fromPipe.err, "");
        const std::string design = readFile(dir.file("file.json"));
        EXPECT_FALSE(design.empty());
        EXPECT_EQ(readFile(dir.file("pipe.json")), design);
    }
}

TEST_F(Cli, NeverWritesOverItsInput) {
    const std::string bytes = encode({plain(0, 0), plain(6, 6)});
    const std::string in = dir.write("in.cnd", bytes);
    const std::string settings = dir.write("s.set", std::string(1347, '\0'));
    std::filesystem::create_directory(dir.file("sub"));
    std::filesystem::create_symlink(in, dir.file("link.cnd"));
    std::filesystem::create_hard_link(in, dir.file("hard.cnd"));
    std::filesystem::create_symlink(settings, dir.file("link.set"));
    const std::string sameAsInput = "trovek-convert: OUTPUT is the same file as INPUT: ";
    struct Case {
        const char* name;
        std::string args, message;
    } cases[] = {
        {"OUTPUT is INPUT", quoted(in) + " " + quoted(in), sameAsInput + in},
        {"through another path", quoted(in) + " " + quoted(dir.file("sub/../in.cnd")),
         sameAsInput + dir.file("sub/../in.cnd")},
        {"through a symbolic link", quoted(in) + " " + quoted(dir.file("link.cnd")),
         sameAsInput + dir.file("link.cnd")},
        {"INPUT is the link", quoted(dir.file("link.cnd")) + " " + quoted(in), sameAsInput + in},
        {"a hard link", quoted(in) + " " + quoted(dir.file("hard.cnd")), sameAsInput + dir.file("hard.cnd")},
        {"--settings is INPUT", "--settings " + quoted(dir.file("link.cnd")) + " " + quoted(in),
         "trovek-convert: the settings file is the same file as INPUT: " + dir.file("link.cnd")},
        {"OUTPUT is the settings file", "--settings " + quoted(settings) + " " + quoted(in) + " " +
         quoted(dir.file("link.set")), "trovek-convert: OUTPUT is the same file as the settings file: " +
         dir.file("link.set")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, c.message + "\ntry 'trovek-convert --help'\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFile(in), bytes);
        EXPECT_EQ(readFile(settings), std::string(1347, '\0'));
        EXPECT_EQ(namesIn(dir.path()),
                  (std::set<std::string>{"in.cnd", "s.set", "sub", "link.cnd", "hard.cnd", "link.set"}));
    }
}

TEST_F(Cli, AFailedSaveNamesTheReasonAndLeavesNothing) {
    const std::string in = dir.write("in.cnd", encode({plain(0, 0), plain(6, 6)}));
    std::filesystem::create_directory(dir.file("out"));
    dir.write("out/keep", "k");
    std::filesystem::create_directory(dir.file("locked"));
    std::filesystem::permissions(dir.file("locked"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::filesystem::create_symlink("loop2", dir.file("loop1"));
    std::filesystem::create_symlink("loop1", dir.file("loop2"));
    // A node of the system's full device of our own, so that a save that
    // replaced it could not harm /dev/full; making one needs root.
    TempDir devices;
    const bool haveFull = mknod(devices.file("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    struct Case {
        const char* name;
        std::string output;
        int errnum;
        bool asRoot;  // whether the case fails for root as well
    } cases[] = {
        {"missing folder", dir.file("nosuch/out.json"), ENOENT, true},
        {"OUTPUT is a directory", dir.file("out"), EISDIR, true},
        {"a folder that is not writable", dir.file("locked/out.json"), EACCES, false},
        {"a full device", devices.file("full"), ENOSPC, true},
        {"a name too long", dir.file(std::string(252, 'n') + ".json"), ENAMETOOLONG, true},
        {"a loop of links", dir.file("loop1"), ELOOP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.asRoot && geteuid() == 0) continue;  // root writes anywhere
        if (c.errnum == ENOSPC && !haveFull) continue;
        const RunResult r = run(quoted(in) + " " + quoted(c.output));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "trovek-convert: cannot save " + c.output + ": " + reason(c.errnum) +
                             "\ntrovek-convert: conversion failed (result 1)\n");
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"in.cnd", "out", "locked", "loop1", "loop2"}));
        EXPECT_EQ(namesIn(dir.file("out")), (std::set<std::string>{"keep"}));
        EXPECT_TRUE(namesIn(dir.file("locked")).empty());
    }
    if (haveFull) {
        struct stat st;
        ASSERT_EQ(stat(devices.file("full").c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(namesIn(devices.path()), (std::set<std::string>{"full"}));
    }
}

TEST_F(Cli, NamesUpToTheSystemsLimitSave) {
    const std::string in = dir.write("in.cnd", encode({plain(0, 0), plain(6, 6)}));
    for (std::size_t length : {245u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 5, 'n') + ".json";
        const RunResult r = run(quoted(in) + " " + quoted(dir.file(name)));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(dir.file(name)).rfind("{\"format\":\"trovek-design\"", 0), 0u);
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"in.cnd", name}));
        std::filesystem::remove(dir.file(name));
    }
}

TEST_F(Cli, ASymbolicLinkIsWrittenThroughToItsTarget) {
    const std::string in = dir.write("in.cnd", encode({plain(0, 0), plain(6, 6)}));
    std::filesystem::create_directory(dir.file("real"));
    struct Case {
        const char* name;
        std::string link, target;  // the link's text, and the file it ends at
        bool targetExists;
    } cases[] = {
        {"relative link to a file", "real/a.json", dir.file("real/a.json"), true},
        {"absolute link to a file", dir.file("real/b.json"), dir.file("real/b.json"), true},
        {"link to a link", "chain.json", dir.file("real/c.json"), true},
        {"link to a file still to come", "real/new.json", dir.file("real/new.json"), false},
    };
    std::filesystem::create_symlink("real/c.json", dir.file("chain.json"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.targetExists) dir.write(c.target.substr(dir.path().size() + 1), "old");
        std::filesystem::remove(dir.file("out.json"));
        std::filesystem::create_symlink(c.link, dir.file("out.json"));
        const RunResult r = run(quoted(in) + " " + quoted(dir.file("out.json")));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("out.json")));
        EXPECT_EQ(std::filesystem::read_symlink(dir.file("out.json")).string(), c.link);
        EXPECT_EQ(readFile(c.target).rfind("{\"format\":\"trovek-design\"", 0), 0u) << readFile(c.target);
        const std::set<std::string> beside = namesIn(dir.file("real"));
        for (const std::string& n : beside) EXPECT_EQ(n.find(".trovek"), std::string::npos) << n;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("chain.json")));
}

TEST_F(Cli, ADeviceIsWrittenIntoNotReplaced) {
    const std::string in = dir.write("in.cnd", encode({plain(0, 0), plain(6, 6)}));
    // A node of the null device of our own (making one needs root).
    const std::string null = dir.file("null");
    if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device node";
    const RunResult r = run(quoted(in) + " " + quoted(null));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, in + ": 1 segments, 2 points -> " + null + "\n");
    struct stat st;
    ASSERT_EQ(stat(null.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"in.cnd", "null"}));
}

TEST_F(Cli, AnExistingOutputKeepsItsPermissions) {
    const std::string in = dir.write("in.cnd", encode({plain(0, 0), plain(6, 6)}));
    for (mode_t mode : {0600, 0640, 0755, 0444}) {
        SCOPED_TRACE(mode);
        const std::string out = dir.write("out.json", "old");
        ASSERT_EQ(chmod(out.c_str(), mode), 0);
        const RunResult r = run(quoted(in) + " " + quoted(out), "umask 077;");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(permissionsOf(out), mode);
        EXPECT_NE(readFile(out), "old");
        std::filesystem::remove(out);
    }
    // A new file gets what the umask leaves of 0666.
    for (const auto& [mask, mode] : {std::pair<const char*, mode_t>{"umask 022;", 0644}, {"umask 027;", 0640}}) {
        SCOPED_TRACE(mask);
        const RunResult r = run(quoted(in) + " " + quoted(dir.file("new.json")), mask);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(permissionsOf(dir.file("new.json")), mode);
        std::filesystem::remove(dir.file("new.json"));
    }
}

TEST_F(Cli, SettingsOfAnotherSizeWarnAndAreReadOnlyToTheRecordsSize) {
    const std::string in = dir.write("in.cnd", encode({plain(0, 0), plain(6, 6)}));
    const std::string warning = "trovek-convert: warning: settings file ";
    struct Case {
        const char* name;
        std::string path, err;
    } cases[] = {
        {"the record's size", dir.write("exact.set", std::string(1347, '\0')), ""},
        {"short", dir.write("short.set", std::string(100, '\0')),
         warning + dir.file("short.set") + " has 100 bytes, not 1347: the rest of the record is zero\n"},
        {"empty", dir.write("empty.set", ""),
         warning + dir.file("empty.set") + " has 0 bytes, not 1347: the rest of the record is zero\n"},
        {"long", dir.write("long.set", std::string(1348, '\0')),
         warning + dir.file("long.set") + " is longer than 1347 bytes: only the first 1347 are used\n"},
        // A sparse file of 256 MiB: read whole, it would fill as much memory.
        {"huge", dir.write("huge.set", ""),
         warning + dir.file("huge.set") + " is longer than 1347 bytes: only the first 1347 are used\n"},
    };
    std::filesystem::resize_file(dir.file("huge.set"), 256u << 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = run("--settings " + quoted(c.path) + " " + quoted(in));
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, in + ": 1 segments, 2 points -> no output\n");
    }
}

TEST_F(Cli, AnUnreadableSettingsFileNamesTheReason) {
    const std::string in = dir.write("in.cnd", encode({plain(0, 0)}));
    struct Case {
        const char* name;
        std::string path;
        int errnum;
    } cases[] = {
        {"missing", dir.file("nosuch.set"), ENOENT},
        {"a directory", dir.path(), EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = run("--settings " + quoted(c.path) + " " + quoted(in) + " " + quoted(dir.file("o.json")));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, "trovek-convert: cannot read settings file " + c.path + ": " + reason(c.errnum) + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir.file("o.json")));
    }
}

}  // namespace
