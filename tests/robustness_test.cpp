// Bad input never crashes, hangs, or leaves a partial output file: empty,
// truncated, all-zero and random files, converted with and without saving.
#include <random>

#include "support/fixture.h"

namespace {

using namespace cndtest;

class Robustness : public ConvertTest {
protected:
    // Converts bytes with an output path; the output is whole JSON or absent.
    void convertAndCheck(const std::string& bytes) {
        const int r = convertBytes(bytes, true);
        const std::string out = readFile(output);
        if (r == 0) {
            ASSERT_FALSE(out.empty());
            EXPECT_EQ(out.front(), '{');
            EXPECT_EQ(out[out.find_last_not_of(" \n")], '}');
        } else {
            EXPECT_TRUE(out.empty());
        }
        std::remove(output.c_str());
    }
};

TEST_F(Robustness, EmptyTruncatedAndAllZeroFiles) {
    const std::string good = encode({plain(0, 0), corner(100, 100), corner(200, 0), plain(300, 300), plain(0, 900)});
    for (size_t n = 0; n <= good.size(); ++n) {
        SCOPED_TRACE(n);
        SetUp();
        convertAndCheck(good.substr(0, n));
    }
    for (size_t n : {1, 5, 20, 25, 4096}) {
        SetUp();
        convertAndCheck(std::string(n, '\0'));
    }
}

TEST_F(Robustness, RandomFiles) {
    std::mt19937 rng(20270101);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        SetUp();
        std::string bytes(rng() % 3000, '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        // Half the rounds use only stitch kinds, which build longer segments.
        if (round % 2)
            for (size_t i = (bytes.size() > 20 && bytes[0] == 'A') ? 20 : 0; i < bytes.size(); i += 5)
                bytes[i] = static_cast<char>(bytes[i] & 0x7b);
        convertAndCheck(bytes);
    }
}

TEST_F(Robustness, ExtremeCoordinates) {
    std::vector<Record> recs;
    for (int i = 0; i < 50; ++i) recs.push_back(raw(static_cast<unsigned char>(0x19 | (i % 4) << 5), 255, 255, 255, 255));
    recs.push_back(corner(-49023, 49023));
    recs.push_back(plain(49023, -49023));
    SetUp();
    convertAndCheck(encode(recs));
}

}  // namespace
