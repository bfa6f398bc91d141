/*
 * Builds the HUD's strings from plain numbers; the three functions share no state and do not call
 * each other.
 */
#include "game/screens/HudText.h"

#include <cmath>
#include <cstdio>

std::string ClockText(std::int64_t seconds) {
    // The magnitude of the most negative count does not fit: work in unsigned arithmetic.
    const bool negative = seconds < 0;
    const std::uint64_t magnitude = negative ? 0u - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
    // Each unit is cut from the same total: 90061 gives 1 day, then 25 % 24 = 1 hour, 1501 % 60 =
    // 1 minute and 1 second, "1.01:01:01".
    const std::uint64_t days = magnitude / 86400u;
    const unsigned hours = static_cast<unsigned>(magnitude / 3600u % 24u);
    const unsigned minutes = static_cast<unsigned>(magnitude / 60u % 60u);
    const unsigned secs = static_cast<unsigned>(magnitude % 60u);
    char buffer[48];
    if (days > 0) {
        std::snprintf(buffer, sizeof buffer, "%s%llu.%02u:%02u:%02u", negative ? "-" : "",
                      static_cast<unsigned long long>(days), hours, minutes, secs);
    } else {
        std::snprintf(buffer, sizeof buffer, "%s%02u:%02u:%02u", negative ? "-" : "", hours, minutes, secs);
    }
    return buffer;
}

std::string CountdownText(int hours, int minutes, int seconds) {
    return std::to_string(hours) + ":" + std::to_string(minutes) + ":" + std::to_string(seconds);
}

std::string HealthNumberText(float value) {
    // NaN and the infinities are answered before snprintf, which would spell them "nan" and "inf".
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    // From 10000000 up, %.7g switches to an exponent: "1e+07".
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}
