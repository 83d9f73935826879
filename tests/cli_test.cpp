// trovek-convert end to end, as a child process: the converted design JSON,
// error reports with their reasons, exit codes, and what is left on disk;
// OUTPUT as a file, a link, a device, a pipe or a descriptor, and a save
// ended by a signal (sent mid-save through strace, where it runs).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/json.h"
#include "support/cndbuilder.h"

namespace {

using namespace cndtest;

// out and err hold the raw bytes of the two files, trailing newline included, so tests can compare
// whole messages exactly.
struct RunResult {
    int exitCode;
    std::string out, err;
};

// gtest builds a new fixture for each TEST_F, so dir and logs start fresh per test but are shared
// by the cases a test loops over. A case that leaves a file behind is seen by the next one.
class Cli : public ::testing::Test {
protected:
    // Runs script through the shell, with $TROVEK the command, $OUT and $ERR
    // files for what it prints and $RC a file for its exit status, all in a
    // directory of their own (so dir holds only what the command wrote); the
    // result holds those files' contents, an exit status of -1 when none was
    // written and 128 + N for death by signal N, as the shell gives it.
    RunResult script(const std::string& text) {
        // The names are fixed, so a test can reach the same files through logs.file("stdout"), or
        // fill one before the run as AFileOnStdoutIsWrittenAsTheShellOpenedIt does.
        const std::string outFile = logs.file("stdout"), errFile = logs.file("stderr"), rcFile = logs.file("rc");
        // A status left by an earlier run in the same test would otherwise be taken for this one's
        // if the shell never got as far as writing it. The stdout file is left alone, since a test
        // may have prepared its contents.
        std::filesystem::remove(rcFile);
        // The newline ends the assignments, so the variables are set before the shell expands
        // text. On the same line as a command, "$OUT" would be expanded before it had its value.
        const std::string cmd = "TROVEK=" + quoted(TROVEK_CONVERT) + " OUT=" + quoted(outFile) +
                                " ERR=" + quoted(errFile) + " RC=" + quoted(rcFile) + "\n" + text;
        // The return value is not used: it is the status of the script's last command, often an
        // echo, a cat or a wait. The command's own status comes from the rc file.
        std::system(cmd.c_str());
        const std::string rc = readFile(rcFile);
        // atoi stops at the newline that echo puts after the number.
        return RunResult{rc.empty() ? -1 : std::atoi(rc.c_str()), readFile(outFile), readFile(errFile)};
    }
    // Runs the command with args; before is shell text put in front of it (a
    // umask, or "cat FILE |" to read a pipe), redirect how stdout goes to $OUT.
    RunResult run(const std::string& args, const std::string& before = "", const char* redirect = ">") {
        // When before ends in a pipe, as in "cat FILE |", $? is the status of the pipeline's last
        // command, which is the converter and not cat. The echo must follow directly, before
        // anything else changes $?.
        return script(before + " \"$TROVEK\" " + args + " " + redirect + "\"$OUT\" 2>\"$ERR\"; echo $? >\"$RC\"");
    }
    // Single quotes keep the shell from interpreting spaces, $ and the like. p must not contain a
    // single quote itself.
    std::string quoted(const std::string& p) { return "'" + p + "'"; }

    // What an ordinary save of in gives: the design, and the summary line up
    // to the output's name.
    std::pair<std::string, std::string> savedToAFile(const std::string& in) {
        // A directory apart from dir, because the callers later compare the exact set of names in
        // dir.
        TempDir elsewhere;
        const RunResult r = run(quoted(in) + " " + quoted(elsewhere.file("o.json")));
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, so they cannot be
        // used in a function that returns one.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The 4 is the length of " -> ", so the summary ends just after the arrow and a caller
        // appends its own output name and a newline to get the full expected line.
        return {readFile(elsewhere.file("o.json")), r.out.substr(0, r.out.find(" -> ") + 4)};
    }

    // The captured streams live in logs so that a check of namesIn(dir.path()) sees the test's own
    // files and whatever the command left, such as a temporary.
    TempDir dir, logs;
};

// A design of 400 points, more than the save writes at once.
std::string longDesignInput() {
    std::vector<Record> records;
    // x climbs by 7 to 399 * 7 = 2793, so the modulo does not wrap here, and y alternates between
    // 0 and 40. No two points are equal, so a lost or repeated piece of the output changes the
    // design.
    for (int i = 0; i < 400; ++i) records.push_back(plain(i * 7 % 3000, i % 2 * 40));
    return encode(records);
}

bool isOneJsonObject(const std::string& text) {
    fuzzjson::Document doc;
    std::string error;
    // doc[0] is looked at after parse has succeeded; on a parse error the && stops first and the
    // answer is false.
    return fuzzjson::parse(text, &doc, &error) && doc[0].kind == fuzzjson::Kind::object;
}

// Tells a file written in place from one replaced by a rename: the replacement has another inode.
// Gives 0 when stat fails, and follows symbolic links.
ino_t inodeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The names in a directory.
std::set<std::string> namesIn(const std::string& path) {
    std::set<std::string> names;
    // directory_iterator skips "." and ".." but reports other names that begin with a dot, so a
    // hidden leftover is seen too. The set makes the comparison independent of directory order.
    for (const auto& e : std::filesystem::directory_iterator(path)) names.insert(e.path().filename().string());
    return names;
}

// Taking the text from strerror keeps the expected messages free of one C library's wording.
std::string reason(int errnum) { return std::strerror(errnum); }

mode_t permissionsOf(const std::string& path) {
    struct stat st;
    // The mask drops the file type and the set-id and sticky bits. A result of 0 can also mean
    // that stat failed.
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST_F(Cli, ConvertsPlainStitchesToADesign) {
    const std::string in = dir.write("in.cnd", encode({plain(0, 0), plain(600, 0), plain(600, 300)}));
    const std::string out = dir.file("out.json");
    const RunResult r = run(quoted(in) + " " + quoted(out));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, in + ": 1 segments, 3 points -> " + out + "\n");
    const std::string json = readFile(out);
    // rfind with position 0 can match at the start alone, so this is a "starts with" test; the
    // same idiom is used in the tests below.
    EXPECT_EQ(json.rfind("{\"format\":\"trovek-design\",\"version\":1,", 0), 0u) << json;
    EXPECT_NE(json.find("\"segmentCount\":1"), std::string::npos);
    // Coordinates come out multiplied by 1.06: 600 becomes 636 and 300 becomes 318.
    EXPECT_NE(json.find("\"points\":[[0,0],[636,0],[636,318]]"), std::string::npos) << json;
}

// An input of no bytes is a valid, empty design and not an error: exit status 0 and an empty
// segment list.
TEST_F(Cli, EmptyFileGivesADesignWithoutSegments) {
    const std::string in = dir.write("empty.cnd", "");
    const std::string out = dir.file("out.json");
    const RunResult r = run(quoted(in) + " " + quoted(out));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(readFile(out).find("\"segments\":[]"), std::string::npos) << readFile(out);
}

TEST_F(Cli, FailuresReportAndLeaveNoOutput) {
    // One plain record and 3999 corners make exactly 4000 points, the count at which error 2004 is
    // expected. The corners alternate between x = 12 and x = 6, so neighbours differ.
    std::vector<Record> full;
    full.push_back(plain(0, 0));
    for (int i = 0; i < 3999; ++i) full.push_back(corner(i % 2 ? 6 : 12, 0));
    std::vector<Record> many;
    // Rows of 3000 points with y switching between 0 and 1, so each point differs from the one
    // before. The expected error is the total's 2005 and not 2004, so this input must not gather
    // 4000 points in one segment first.
    for (int i = 0; i < 100000; ++i) many.push_back(plain(i % 3000, (i / 3000) % 2));
    // The input files are written while the table is being initialised, so they all exist before
    // the first case runs.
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
        // The reason has to come first on stderr, while the closing "conversion failed" line is
        // searched for anywhere after it. Result -1 marks a failed conversion; a failed save
        // reports result 1 instead.
        EXPECT_EQ(r.err.rfind(c.errorLine, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("trovek-convert: conversion failed (result -1)"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// Mistakes on the command line, an unreadable settings file among them, exit with 2, which keeps
// them apart from the 1 of a failed conversion or save.
TEST_F(Cli, UsageErrors) {
    const std::string in = dir.write("in.cnd", encode({plain(0, 0)}));
    EXPECT_EQ(run("").exitCode, 2);
    EXPECT_EQ(run("--bogus " + quoted(in)).exitCode, 2);
    // INPUT and OUTPUT are the two names accepted, so the third one, b, is what makes this an
    // error.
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
    // The brace right after the bracket means that at least one segment is present; an empty list
    // would read "segments":[].
    EXPECT_NE(readFile(out).find("\"segments\":[{"), std::string::npos);
}

TEST_F(Cli, APipeGivesTheDesignOfTheFile) {
    std::vector<Record> big;  // over two of the reader's chunks
    // Each run of 999 plain records is followed by one function record, 30 times over.
    for (int i = 0; i < 30000; ++i) big.push_back(i % 1000 == 999 ? function(20, 0, 1) : plain(i % 3000, i % 7));
    // summary is checked against the run from the file. It is null for the large input, where the
    // comparison between file and pipe is the whole test. In the second case five records give 3
    // points: the two leading zero records add none.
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
        // A pipe cannot be rewound and has no size to ask for, so the reader has to get the same
        // design from one pass over the bytes.
        const RunResult fromPipe = run("/dev/stdin " + quoted(dir.file("pipe.json")), "cat " + quoted(in) + " |");
        ASSERT_EQ(fromPipe.exitCode, 0) << fromPipe.err;
        EXPECT_EQ(fromPipe.err, "");
        const std::string design = readFile(dir.file("file.json"));
        // Without this, two empty outputs would compare equal and pass.
        EXPECT_FALSE(design.empty());
        EXPECT_EQ(readFile(dir.file("pipe.json")), design);
    }
}

TEST_F(Cli, NeverWritesOverItsInput) {
    const std::string bytes = encode({plain(0, 0), plain(6, 6)});
    const std::string in = dir.write("in.cnd", bytes);
    // 1347 bytes is the exact size of the settings record, so no size warning can mix with the
    // error text compared below.
    const std::string settings = dir.write("s.set", std::string(1347, '\0'));
    // The directory has to exist for "sub/../in.cnd" to resolve, since the system walks through
    // sub before going back up.
    std::filesystem::create_directory(dir.file("sub"));
    std::filesystem::create_symlink(in, dir.file("link.cnd"));
    std::filesystem::create_hard_link(in, dir.file("hard.cnd"));
    std::filesystem::create_symlink(settings, dir.file("link.set"));
    const std::string sameAsInput = "trovek-convert: OUTPUT is the same file as INPUT: ";
    // Two names are the same file when they lead to the same inode, so comparing path strings
    // would miss most of these cases. The message repeats the path as it was typed, not the file
    // it resolves to.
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
        // The whole of stderr is compared, so a refusal must print these two lines and nothing
        // else.
        EXPECT_EQ(r.err, c.message + "\ntry 'trovek-convert --help'\n");
        EXPECT_EQ(r.out, "");
        // The cases share their files, so the contents and the names are checked after each
        // refusal: nothing may be truncated, replaced or added.
        EXPECT_EQ(readFile(in), bytes);
        EXPECT_EQ(readFile(settings), std::string(1347, '\0'));
        EXPECT_EQ(namesIn(dir.path()),
                  (std::set<std::string>{"in.cnd", "s.set", "sub", "link.cnd", "hard.cnd", "link.set"}));
    }
}

TEST_F(Cli, AFailedSaveNamesTheReasonAndLeavesNothing) {
    const std::string in = dir.write("in.cnd", encode({plain(0, 0), plain(6, 6)}));
    std::filesystem::create_directory(dir.file("out"));
    // A file inside the directory lets the check below show that a refused save neither emptied
    // the directory nor put anything into it.
    dir.write("out/keep", "k");
    std::filesystem::create_directory(dir.file("locked"));
    // Read and execute without write: the directory can still be listed by namesIn and entered by
    // the command, but creating a file in it fails with EACCES.
    std::filesystem::permissions(dir.file("locked"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Each link points at the other, so following either one never ends and the system gives
    // ELOOP.
    std::filesystem::create_symlink("loop2", dir.file("loop1"));
    std::filesystem::create_symlink("loop1", dir.file("loop2"));
    // A node of the system's full device of our own, so that a save that
    // replaced it could not harm /dev/full; making one needs root.
    TempDir devices;
    // Device 1, 7 is Linux's /dev/full, where each write fails with ENOSPC. Without the right to
    // make nodes mknod fails, and the case is skipped.
    const bool haveFull = mknod(devices.file("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    // The long name is 252 + 5 = 257 bytes, over the usual limit of 255 for one name.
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
        // The path is reported as given on the command line, even where the failure concerns a
        // folder or a link on the way to it.
        EXPECT_EQ(r.err, "trovek-convert: cannot save " + c.output + ": " + reason(c.errnum) +
                             "\ntrovek-convert: conversion failed (result 1)\n");
        // An exact set, so a temporary left behind after any of these failures makes the test
        // fail.
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"in.cnd", "out", "locked", "loop1", "loop2"}));
        EXPECT_EQ(namesIn(dir.file("out")), (std::set<std::string>{"keep"}));
        EXPECT_TRUE(namesIn(dir.file("locked")).empty());
    }
    if (haveFull) {
        struct stat st;
        ASSERT_EQ(stat(devices.file("full").c_str(), &st), 0);
        // The node must still be a character device: a save that renamed a finished file over it
        // would leave a regular file here.
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(namesIn(devices.path()), (std::set<std::string>{"full"}));
    }
}

TEST_F(Cli, NamesUpToTheSystemsLimitSave) {
    const std::string in = dir.write("in.cnd", encode({plain(0, 0), plain(6, 6)}));
    // Lengths count the whole name, so 255 means 250 letters and ".json". At 255 nothing can be
    // added to the name, so a save that builds its temporary's name by lengthening the output's
    // would fail with ENAMETOOLONG.
    for (std::size_t length : {245u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 5, 'n') + ".json";
        const RunResult r = run(quoted(in) + " " + quoted(dir.file(name)));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(dir.file(name)).rfind("{\"format\":\"trovek-design\"", 0), 0u);
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"in.cnd", name}));
        // Removed so that the next round's set of names holds just the input and that round's
        // output.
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
    // In the third case out.json leads to chain.json and that to real/c.json, so two links have to
    // be followed. This one dangles until that case writes its target.
    std::filesystem::create_symlink("real/c.json", dir.file("chain.json"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TempDir::write takes a name relative to the directory, so the directory's path and the
        // slash after it are cut off: DIR/real/a.json becomes real/a.json.
        if (c.targetExists) dir.write(c.target.substr(dir.path().size() + 1), "old");
        // remove acts on the link itself and leaves its target. In the first round there is
        // nothing to remove, which is not an error.
        std::filesystem::remove(dir.file("out.json"));
        std::filesystem::create_symlink(c.link, dir.file("out.json"));
        const RunResult r = run(quoted(in) + " " + quoted(dir.file("out.json")));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("out.json")));
        // The link must keep its own text as well: a new link to the same file by another path
        // would fail here.
        EXPECT_EQ(std::filesystem::read_symlink(dir.file("out.json")).string(), c.link);
        EXPECT_EQ(readFile(c.target).rfind("{\"format\":\"trovek-design\"", 0), 0u) << readFile(c.target);
        const std::set<std::string> beside = namesIn(dir.file("real"));
        // Targets of earlier cases stay in the folder, so instead of an exact set this looks for
        // the marker of a leftover temporary.
        for (const std::string& n : beside) EXPECT_EQ(n.find(".trovek"), std::string::npos) << n;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("chain.json")));
}

TEST_F(Cli, ADeviceIsWrittenIntoNotReplaced) {
    const std::string in = dir.write("in.cnd", encode({plain(0, 0), plain(6, 6)}));
    // A node of the null device of our own (making one needs root), and the system's.
    const bool haveOwn = mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    for (const std::string& null : {dir.file("null"), std::string("/dev/null")}) {
        SCOPED_TRACE(null);
        if (null != "/dev/null" && !haveOwn) continue;
        // Taken before the run and compared after it, to show that no temporary was left beside
        // the real device.
        const std::set<std::string> devices = namesIn("/dev");
        const RunResult r = run(quoted(in) + " " + quoted(null));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, in + ": 1 segments, 2 points -> " + null + "\n");
        EXPECT_EQ(r.err, "");
        struct stat st;
        ASSERT_EQ(stat(null.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        // The device numbers are checked too, so that a different node under the same name would
        // not pass.
        EXPECT_EQ(st.st_rdev, makedev(1, 3));
        EXPECT_EQ(namesIn("/dev"), devices);
    }
    EXPECT_EQ(namesIn(dir.path()), haveOwn ? (std::set<std::string>{"in.cnd", "null"}) : (std::set<std::string>{"in.cnd"}));
}

TEST_F(Cli, ADescriptorNamedAsOutputIsWrittenIntoItsPipe) {
    const std::string in = dir.write("in.cnd", longDesignInput());
    // The expected bytes come from an ordinary save of the same input, so these cases test how the
    // output is delivered and not what the design contains.
    const auto [design, summary] = savedToAFile(in);
    ASSERT_TRUE(isOneJsonObject(design)) << design;
    std::filesystem::create_symlink("/dev/stdout", dir.file("link.json"));
    struct Case {
        const char* name;
        std::string output;
        int fd;  // the descriptor that is the pipe's write end
    } cases[] = {
        {"/dev/stdout", "/dev/stdout", 1},
        {"a link to /dev/stdout", dir.file("link.json"), 1},
        {"/dev/fd/N", "/dev/fd/3", 3},
        {"/proc/self/fd/N", "/proc/self/fd/3", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pipe's reader keeps what comes through; the other streams go to files.
        const std::string piped = c.fd == 1 ? logs.file("stdout") : logs.file("piped");
        // Redirections work from left to right: 3>&1 copies the pipe to descriptor 3 before stdout
        // is moved to $OUT. The other way round, 3 would point at the $OUT file and the pipe would
        // get nothing.
        const char* redirects = c.fd == 1 ? " 2>\"$ERR\"" : " 3>&1 >\"$OUT\" 2>\"$ERR\"";
        // The status is saved inside the braces because after the pipeline $? would be cat's. The
        // shell waits for cat, so the piped file is complete when it is read.
        const RunResult r = script("{ \"$TROVEK\" " + quoted(in) + " " + quoted(c.output) + redirects +
                                   "; echo $? >\"$RC\"; } | cat >" + quoted(piped));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string got = readFile(piped);
        EXPECT_TRUE(isOneJsonObject(got)) << got;
        EXPECT_EQ(got, design);
        // A design on stdout is all that stdout holds.
        EXPECT_EQ(c.fd == 1 ? r.err : r.out, summary + c.output + "\n");
        if (c.fd != 1) {
            EXPECT_EQ(r.err, "");
        }
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"in.cnd", "link.json"}));
        EXPECT_EQ(std::filesystem::read_symlink(dir.file("link.json")).string(), "/dev/stdout");
    }
}

TEST_F(Cli, AFileOnStdoutIsWrittenAsTheShellOpenedIt) {
    const std::string in = dir.write("in.cnd", longDesignInput());
    const auto [design, summary] = savedToAFile(in);
    // The first file starts twice as long as the design, so without truncation a tail of x would
    // remain. In the second, the old line must survive: the command may neither truncate the file
    // nor write from its beginning.
    struct Case {
        const char* redirect;
        std::string before, after;  // what the file holds before and after
    } cases[] = {
        {">", std::string(2 * design.size(), 'x'), design},  // truncated, not replaced
        {">>", "old\n", "old\n" + design},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirect);
        // This is the path script() uses for $OUT, so the shell's redirection opens this very
        // file.
        const std::string file = logs.write("stdout", c.before);
        const ino_t inode = inodeOf(file);
        const RunResult r = run(quoted(in) + " /dev/stdout", "", c.redirect);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.after);
        EXPECT_EQ(r.err, summary + "/dev/stdout\n");
        EXPECT_EQ(inodeOf(file), inode);
        // A temporary made beside the real file would land in logs and not in dir, so both
        // directories are checked.
        EXPECT_EQ(namesIn(logs.path()), (std::set<std::string>{"stdout", "stderr", "rc"}));
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"in.cnd"}));
    }
}

TEST_F(Cli, ANamedFifoIsWrittenInto) {
    const std::string in = dir.write("in.cnd", longDesignInput());
    const auto [design, summary] = savedToAFile(in);
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0) << std::strerror(errno);
    // The reader gives up after a while, should the command never open the FIFO.
    const RunResult r = script("timeout 60 cat " + quoted(fifo) + " >" + quoted(logs.file("got")) + " & \"$TROVEK\" " +
                               quoted(in) + " " + quoted(fifo) + " >\"$OUT\" 2>\"$ERR\"; echo $? >\"$RC\"; wait");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, summary + fifo + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(logs.file("got")), design);
    struct stat st;
    // lstat looks at the name itself, so a link or a regular file put in the FIFO's place would be
    // noticed.
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"in.cnd", "fifo"}));
}

// Gives SIGINT, SIGTERM and SIGHUP their default actions while it lives, so
// that the commands the tests start do not inherit a signal ignored.
class DefaultEndingSignals {
public:
    // An ignored signal stays ignored across fork and exec, and a shell cannot take back one that
    // was ignored when it started. With the tests run under nohup, the SIGHUP case would then not
    // end the command.
    DefaultEndingSignals() {
        for (int k = 0; k < 3; ++k) setAction(kSignals[k], SIG_DFL, &before_[k]);
    }
    // Puts back exactly what the constructor saved, so later tests in this process see the old
    // actions.
    ~DefaultEndingSignals() {
        for (int k = 0; k < 3; ++k) sigaction(kSignals[k], &before_[k], nullptr);
    }

private:
    static void setAction(int s, void (*action)(int), struct sigaction* before) {
        struct sigaction sa {};
        sa.sa_handler = action;
        sigemptyset(&sa.sa_mask);
        sigaction(s, &sa, before);
    }
    // before_ runs parallel to this array: before_[k] is the saved action of kSignals[k].
    static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction before_[3];
};

TEST_F(Cli, ASignalDuringTheSaveRemovesItsTemporary) {
    // A trial run and not a search for the program, because strace can be installed and still be
    // refused the right to trace, as in some containers.
    if (std::system("strace -f -o /dev/null true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is missing or cannot trace here; it sends the signal mid-save";
    const std::string in = dir.write("in.cnd", longDesignInput());
    const auto [design, summary] = savedToAFile(in);
    // The shell reports death by signal N as 128 + N: 143 for SIGTERM, 130 for SIGINT and 129 for
    // SIGHUP. In the last case the trap makes the shell ignore SIGHUP, the command inherits that,
    // and the save has to run to its end.
    struct Case {
        const char* name;
        const char* signal;
        const char* before;  // shell text before the command
        int exitCode;
    } cases[] = {
        {"SIGTERM", "SIGTERM", "", 128 + SIGTERM},
        {"SIGINT", "SIGINT", "", 128 + SIGINT},
        {"SIGHUP", "SIGHUP", "", 128 + SIGHUP},
        {"SIGHUP ignored, as under nohup", "SIGHUP", "trap '' HUP;", 0},
    };
    // Must outlive the loop, since each command takes its signal actions from this process when it
    // starts.
    DefaultEndingSignals defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.write("out.json", "old");
        // strace raises the signal as the command's first write, the save's first
        // to its temporary, begins. LeakSanitizer cannot check a traced process.
        // The shell's report of the signal goes to its own stderr, /dev/null.
        const RunResult r = script(std::string("{ ") + c.before +
                                   " (ASAN_OPTIONS=detect_leaks=0 exec strace -f -o /dev/null -e inject=write:signal=" +
                                   c.signal + ":when=1 \"$TROVEK\" " + quoted(in) + " " + quoted(out) +
                                   " >\"$OUT\" 2>\"$ERR\"); echo $? >\"$RC\"; } 2>/dev/null");
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, c.exitCode == 0 ? summary + out + "\n" : "");
        EXPECT_EQ(r.err, "");
        // An interrupted save leaves the earlier output whole, neither truncated nor half written;
        // the new design appears under the name once it is complete.
        EXPECT_EQ(readFile(out), c.exitCode == 0 ? design : "old");
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"in.cnd", "out.json"}));
    }
}

TEST_F(Cli, AnExistingOutputKeepsItsPermissions) {
    const std::string in = dir.write("in.cnd", encode({plain(0, 0), plain(6, 6)}));
    // 0444 has no write bit, so a user other than root cannot open the file for writing and the
    // save has to put a new file in its place. Under umask 077 a new file would end up at most
    // 0600, so the other three modes must be carried over on purpose.
    for (mode_t mode : {0600, 0640, 0755, 0444}) {
        SCOPED_TRACE(mode);
        const std::string out = dir.write("out.json", "old");
        // Set by chmod, which the umask does not affect, so the starting mode is exact.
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
    // The boundary is tested on both sides: 1347 bytes give no warning, 1348 do. A wrong size is a
    // warning and not an error, and even an empty file is accepted.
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
    // Extending the file this way adds zeros without writing them: 256 << 20 is 268435456 bytes.
    std::filesystem::resize_file(dir.file("huge.set"), 256u << 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = run("--settings " + quoted(c.path) + " " + quoted(in));
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, c.err);
        // With no OUTPUT the command still converts and reports its counts, with "no output" in
        // place of a file name.
        EXPECT_EQ(r.out, in + ": 1 segments, 2 points -> no output\n");
    }
}

TEST_F(Cli, AnUnreadableSettingsFileNamesTheReason) {
    const std::string in = dir.write("in.cnd", encode({plain(0, 0)}));
    // On Linux a directory can be opened for reading and it is read() that fails with EISDIR, so
    // checking the open alone would not find the second case.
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
        // The whole of stderr is compared: unlike the refusals for clashing files, this error has
        // no "try --help" line after it.
        EXPECT_EQ(r.err, "trovek-convert: cannot read settings file " + c.path + ": " + reason(c.errnum) + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir.file("o.json")));
    }
}

}  // namespace
