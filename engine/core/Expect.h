#pragma once
// Programmer's-mistake checks for wiring that a scene builder must provide (a template, a
// reference, a registry entry). A missing piece is a builder's bug, not a state to run on.
//
//   if (!SWERVE_EXPECT(segment != nullptr, "road: pathPrefab needs a PathController")) return;
//
// The expression is true when the condition holds. When it fails, a debug build (no NDEBUG)
// prints "expect failed: <message> (<file>:<line>)" and aborts; a release build logs that line
// once per call site as an error and yields false, so the caller skips the step as it used to.

#include <string_view>

namespace engine {

enum class ExpectFailure {
    Abort,    // debug builds: stop at the mistake
    LogOnce,  // release builds: one error line per call site, then carry on
};

#ifdef NDEBUG
inline constexpr ExpectFailure kExpectFailure = ExpectFailure::LogOnce;
#else
inline constexpr ExpectFailure kExpectFailure = ExpectFailure::Abort;
#endif

// Reports one failed expectation; loggedAlready is the call site's flag. Always false.
bool ExpectationFailed(ExpectFailure failure, std::string_view message, const char* file, int line,
                       bool& loggedAlready);

}  // namespace engine

#define SWERVE_EXPECT(condition, message)                                                                  \
    (static_cast<bool>(condition) ||                                                                       \
     ::engine::ExpectationFailed(::engine::kExpectFailure, (message), __FILE__, __LINE__, []() -> bool& { \
         static bool logged = false;                                                                       \
         return logged;                                                                                    \
     }()))
