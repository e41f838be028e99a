/*
 * Tests for parseSimArguments. It turns command-line words into simulator options, a true-VE file
 * path and help or version flags, and reports a bad command line through a non-empty error text.
 */
#include "sim/sim_arguments.h"

#include <gtest/gtest.h>

namespace th {
namespace {

TEST(SimArguments, OptionsMirrorTheSimulatorsSettings)
{
    // One line with every option. --instant turns pacing off, and --version 1.9 splits into major
    // 1 and minor 9. --short-frames and --junk take no count, so only a positive setting is
    // checked.
    const SimArguments a
        = parseSimArguments({"--serial", "1234", "--version", "1.9", "--frame-type", "P",
            "--instant", "--silent-after", "20", "--short-frames", "--surplus", "3", "--junk",
            "--slow", "250", "--bad-readback", "--true-ve", "truth.bin", "--covering-drive"});
    ASSERT_EQ(a.error, "");
    EXPECT_FALSE(a.help);
    EXPECT_EQ(a.options.serialNumber, 1234);
    EXPECT_EQ(a.options.versionMajor, 1);
    EXPECT_EQ(a.options.versionMinor, 9);
    EXPECT_EQ(a.options.frameType, 'P');
    EXPECT_FALSE(a.options.paced);
    EXPECT_EQ(a.options.silentAfterFrames, 20);
    EXPECT_GT(a.options.shortFrameBytes, 0);
    EXPECT_EQ(a.options.surplusBytes, 3);
    EXPECT_GT(a.options.junkEveryNthReply, 0);
    EXPECT_EQ(a.options.slowReplyMs, 250);
    EXPECT_TRUE(a.options.badReadback);
    EXPECT_EQ(a.trueVePath, "truth.bin");
    EXPECT_TRUE(a.options.coveringDrive);

    // No words give paced frames of type G and no covering drive.
    const SimArguments defaults = parseSimArguments({});
    EXPECT_EQ(defaults.error, "");
    EXPECT_TRUE(defaults.options.paced);
    EXPECT_EQ(defaults.options.frameType, 'G');
    EXPECT_FALSE(defaults.options.coveringDrive);
    EXPECT_TRUE(parseSimArguments({"--help"}).help);
}

// --version names the simulated firmware; with nothing after it, it asks for the program's own.
TEST(SimArguments, VersionWithNothingAfterItAsksForTheProgramsVersion)
{
    // --version as the last word asks for the program's own version instead of naming firmware.
    const SimArguments alone = parseSimArguments({"--instant", "--version"});
    EXPECT_EQ(alone.error, "");
    EXPECT_TRUE(alone.version);
    const SimArguments firmware = parseSimArguments({"--version", "3.2"});
    EXPECT_FALSE(firmware.version);
    EXPECT_EQ(firmware.options.versionMajor, 3);
}

TEST(SimArguments, BadCommandLinesAreReported)
{
    // Each line is rejected: a missing value, a serial of 70000, a version without a minor part,
    // an unknown frame type, a negative delay, an unknown option, a number with trailing letters
    // and a missing path.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--serial"},
             {"--serial", "70000"}, {"--version", "4"}, {"--frame-type", "X"}, {"--slow", "-1"},
             {"--what"}, {"--surplus", "3x"}, {"--true-ve"}})
        EXPECT_NE(parseSimArguments(args).error, "") << args[0];
}

} // namespace
} // namespace th
