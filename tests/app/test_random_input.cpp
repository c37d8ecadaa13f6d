// The real twoply program fed random bytes on its standard input: whatever
// arrives, it must end by itself with one of its own endings (a result, q, or
// end of input), with exit code 0 or 1 and nothing on its error output.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "program.h"

namespace {

// Bytes of any value, lines rare: most of the input is one long line.
std::string anyBytes(std::mt19937& random, std::size_t size) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += static_cast<char>(byte(random));
    }
    return text;
}

// Short lines of what people mistype: digits in and out of range, the
// command letters, blanks, carriage returns, NUL, escapes and high bytes.
// Such input also plays moves, asks hints and undoes them.
std::string typing(std::mt19937& random, std::size_t size) {
    static const std::string kKeys("0123456789 uhUH\t\r\x1b\x7f\xff\xc3\n\n\n\n\n\n\0", 29);
    std::uniform_int_distribution<std::size_t> key(0, kKeys.size() - 1);
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += kKeys[key(random)];
    }
    return text;
}

}  // namespace

TEST(Program, RandomBytesOnStdinEndCleanly) {
    // Small brains keep the many hints that typing asks for quick.
    const std::vector<std::vector<std::string>> setups = {
        {"four", "--second", "human", "--brain", "2"},
        {"tictactoe", "--second", "human", "--brain", "3"},
        {"four", "--brain", "2"},
        {"tictactoe", "--first", "computer", "--second", "human", "--games", "3", "--brain", "3"},
    };
    const unsigned kSeeds = 3;
    const std::size_t kInputSize = 3000;
    for (const std::vector<std::string>& args : setups) {
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            std::mt19937 random(seed);
            const std::pair<const char*, std::string> inputs[] = {
                {"any bytes", anyBytes(random, kInputSize)},
                {"typing", typing(random, kInputSize)},
            };
            for (const auto& input : inputs) {
                SCOPED_TRACE(::testing::PrintToString(args) + ", " + input.first + ", seed " +
                             std::to_string(seed));
                const ProgramRun run = runProgram(args, input.second);
                ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1)
                    << "exit code " << run.exitCode << "\n"
                    << run.err;
                EXPECT_EQ(run.err, "");
                const bool ended =
                    run.out.find("End of input: the game stops unfinished") != std::string::npos;
                const bool quit =
                    run.out.find("Quit: the game stops unfinished") != std::string::npos;
                const bool finished = run.out.find("Result: ") != std::string::npos;
                EXPECT_EQ(ended, run.exitCode == 1) << run.out;
                EXPECT_TRUE(ended || quit || finished) << run.out;
            }
        }
    }
}
