#include "engine/core/Expect.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine {

bool ExpectationFailed(ExpectFailure failure, std::string_view message, const char* file, int line,
                       bool& loggedAlready) {
    const std::string report =
        "expect failed: " + std::string(message) + " (" + file + ":" + std::to_string(line) + ")";
    if (failure == ExpectFailure::Abort) {
        // Straight to stderr: a log capture of a test must not swallow the reason of the abort.
        std::fprintf(stderr, "%s\n", report.c_str());
        std::fflush(stderr);
        std::abort();
    }
    if (!loggedAlready) {
        loggedAlready = true;
        Log::Error(report);
    }
    return false;
}

}  // namespace engine
