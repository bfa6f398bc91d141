// Wiring checks: a broken expectation stops a debug build with its message, and a release build
// logs it once per call site and lets the caller skip.

#include "engine/core/Expect.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

using engine::ExpectFailure;

// One call site, as a function would have it.
bool CheckWiring(const int* wired, ExpectFailure failure, bool& logged) {
    return wired != nullptr ||
           engine::ExpectationFailed(failure, "road: pathPrefab needs a PathController", "Road.cpp", 12, logged);
}

TEST(Expect, AHeldExpectationIsTrueAndSaysNothing) {
    engine::LogCapture log;
    const int wired = 1;
    EXPECT_TRUE(SWERVE_EXPECT(&wired != nullptr, "never shown"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Expect, ABrokenExpectationInAReleaseBuildLogsOncePerCallSiteAndIsFalse) {
    engine::LogCapture log;
    bool logged = false;
    EXPECT_FALSE(CheckWiring(nullptr, ExpectFailure::LogOnce, logged));
    EXPECT_FALSE(CheckWiring(nullptr, ExpectFailure::LogOnce, logged));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "expect failed: road: pathPrefab needs a PathController (Road.cpp:12)");

    bool otherSite = false;  // another call site logs its own line
    EXPECT_FALSE(CheckWiring(nullptr, ExpectFailure::LogOnce, otherSite));
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(ExpectDeathTest, ABrokenExpectationInADebugBuildAbortsWithItsMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    bool logged = false;
    EXPECT_DEATH(CheckWiring(nullptr, ExpectFailure::Abort, logged), "expect failed: road: pathPrefab needs a PathController");
#ifndef NDEBUG
    EXPECT_DEATH((void)SWERVE_EXPECT(logged, "the macro's own message"), "expect failed: the macro's own message .*ExpectTest.cpp");
#endif
}

}  // namespace
