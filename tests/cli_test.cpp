// trovek-convert end to end, as a child process: the converted design JSON,
// error reports, exit codes and that no partial output is left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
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
    RunResult run(const std::string& args) {
        const std::string outFile = dir.file("stdout"), errFile = dir.file("stderr");
        const std::string cmd = std::string("'") + TROVEK_CONVERT + "' " + args + " >'" + outFile + "' 2>'" + errFile + "'";
        const int status = std::system(cmd.c_str());
        return RunResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(outFile), readFile(errFile)};
    }
    std::string quoted(const std::string& p) { return "'" + p + "'"; }

    TempDir dir;
};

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
        {"missing input", dir.file("missing.cnd"), "trovek-convert: error 2: "},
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
        EXPECT_TRUE(readFile(out).empty());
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

}  // namespace
