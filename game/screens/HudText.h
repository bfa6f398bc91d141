#pragma once
// The exact text forms of the gameplay screen's HUD, kept apart so the screen and its tests
// share one definition.
//
//   ClockText(65)            -> "00:01:05"     (a score or best score in whole seconds)
//   ClockText(90000)         -> "1.01:00:00"   (days and a point only from one day on)
//   CountdownText(5, 3, 9)   -> "5:3:9"        (the daily reward caption: no leading zeros)
//   HealthNumberText(62.5f)  -> "62.5"         (up to 7 significant digits, no trailing zeros)

#include <cstdint>
#include <string>

// Hours, minutes and seconds in two digits each, preceded by the whole days and "." once the
// span reaches a day; a negative count reads with a leading "-".
std::string ClockText(std::int64_t seconds);
// The three numbers as plain decimals joined by ":".
std::string CountdownText(int hours, int minutes, int seconds);
// The general decimal form of a single-precision value.
std::string HealthNumberText(float value);
