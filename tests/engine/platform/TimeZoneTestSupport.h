#pragma once
// Sets the TZ environment variable for one test and gives the previous zone back afterwards.

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/LocalClock.h"

namespace engine::testing {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone) {
        if (const char* previous = std::getenv("TZ")) previous_ = previous;
        Set(zone);
    }
    ~ScopedTimeZone() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        LocalClock::ReloadTimeZone();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    void Set(const std::string& zone) {
        setenv("TZ", zone.c_str(), 1);
        LocalClock::ReloadTimeZone();
    }

private:
    std::optional<std::string> previous_;
};

}  // namespace engine::testing
