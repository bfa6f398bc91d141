// The binary's command line: values into GameOptions, and every usage error one short line
// and one exit code.

#include "apps/swerve/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the parser on an argument list as main would receive it, with the program's name at index
// 0. The pointers in argv borrow from `arguments`, which dies on return, so the result must hold
// its own copies of whatever it keeps.
swerve::CommandLine Parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "swerve");
    std::vector<const char*> argv;
    // Pointers are taken only after the insert above, which moves the strings and would leave
    // earlier pointers dangling.
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    return swerve::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, ValuesGoIntoTheGamesOptions) {
    // "0600" has to be read as decimal 600; taken as octal, it would give 384.
    const swerve::CommandLine line =
        Parse({"--frames", "0600", "--window", "720x1280", "--data-dir", "/tmp/sw", "--screenshot", "a.png", "--autoplay"});
    ASSERT_FALSE(line.exitCode) << line.message;
    EXPECT_EQ(line.options.frames, 600);
    EXPECT_EQ(line.options.windowWidthPixels, 720);
    EXPECT_EQ(line.options.windowHeightPixels, 1280);
    EXPECT_EQ(line.options.dataFolder, "/tmp/sw");
    // No argument names the cache folder: it follows from --data-dir.
    EXPECT_EQ(line.options.cacheFolder, "/tmp/sw/cache");
    EXPECT_EQ(line.options.screenshotFile, "a.png");
    EXPECT_TRUE(line.options.autoplay);
    // The largest count accepted; the cases below refuse 1000000001, one more.
    EXPECT_EQ(Parse({"--frames", "1000000000"}).options.frames, 1000000000);
}

// CLI11's own range message printed a 309-digit bound, and its exit codes differed per error.
TEST(CommandLine, EveryUsageErrorIsOneShortLineAndExitsWithTheUsageCode) {
    const std::string tail = " (swerve --help lists the options)\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string message;  // after "swerve: "
    };
    // "-1" is tried both as a separate argument and after "=", since a leading dash could pass for
    // an option. "000" is all digits yet still below 1. The 400 nines overflow every integer type
    // but must be reported as too many, not as malformed, with the echo cut to 40 characters plus
    // "...". The last two messages are CLI11's own wording behind the common prefix.
    const std::vector<Case> cases = {
        {{"--frames", "abc"}, "--frames wants a whole number of frames from 1 up, got 'abc'"},
        {{"--frames", "-1"}, "--frames wants a whole number of frames from 1 up, got '-1'"},
        {{"--frames=-1"}, "--frames wants a whole number of frames from 1 up, got '-1'"},
        {{"--frames", "0"}, "--frames wants a whole number of frames from 1 up, got '0'"},
        {{"--frames", "000"}, "--frames wants a whole number of frames from 1 up, got '000'"},
        {{"--frames", "1.5"}, "--frames wants a whole number of frames from 1 up, got '1.5'"},
        {{"--frames", ""}, "--frames wants a whole number of frames from 1 up, got ''"},
        {{"--frames", "1e3"}, "--frames wants a whole number of frames from 1 up, got '1e3'"},
        {{"--frames", "1000000001"}, "--frames wants at most 1000000000 frames, got '1000000001'"},
        {{"--frames", std::string(400, '9')},
         "--frames wants at most 1000000000 frames, got '" + std::string(40, '9') + "...'"},
        {{"--window", "0x960"}, "--window wants WIDTHxHEIGHT in pixels from 1 to 16384, such as 540x960; got '0x960'"},
        {{"--window", "big"}, "--window wants WIDTHxHEIGHT in pixels from 1 to 16384, such as 540x960; got 'big'"},
        {{"--no-such-option"}, "The following argument was not expected: --no-such-option"},
        {{"--frames"}, "--frames: 1 required TEXT missing"},
    };
    for (const Case& c : cases) {
        const swerve::CommandLine line = Parse(c.arguments);
        SCOPED_TRACE(c.arguments.front());
        // An empty exitCode means the run may go ahead, so this must hold before the dereference
        // below. A failure here ends the whole test, while the EXPECTs let the remaining cases
        // run.
        ASSERT_TRUE(line.exitCode);
        EXPECT_EQ(*line.exitCode, swerve::kUsageExitCode);
        EXPECT_EQ(line.message, "swerve: " + c.message + tail);
    }
}

TEST(CommandLine, HelpExitsCleanlyAndListsTheExitCodes) {
    const swerve::CommandLine line = Parse({"--help"});
    ASSERT_TRUE(line.exitCode);
    EXPECT_EQ(*line.exitCode, 0);
    EXPECT_NE(line.message.find("--frames"), std::string::npos);
    EXPECT_NE(line.message.find("Exit codes: 0 the run ended as asked; 1 the game could not run"), std::string::npos)
        << line.message;
    // Searched for separately, so the wording between code 1 and code 2 can change without failing
    // the test.
    EXPECT_NE(line.message.find("; 2 a usage error"), std::string::npos) << line.message;
}

TEST(CommandLine, VersionPrintsTheProjectsVersionAndExitsCleanly) {
    // The second list shows that --version still wins when another option comes before it. The
    // first element spells out its type because the loop cannot deduce one from a bare braced
    // list.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--version"}, {"--autoplay", "--version"}}) {
        const swerve::CommandLine line = Parse(arguments);
        ASSERT_TRUE(line.exitCode);
        EXPECT_EQ(*line.exitCode, 0);
        EXPECT_EQ(line.message, std::string("swerve ") + SWERVE_VERSION + "\n");
    }
}

}  // namespace
