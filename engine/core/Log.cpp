/*
 * Prints log lines to stderr with their level, or stores the bare text in the innermost live
 * LogCapture instead. Captures nest through one global pointer, so they must end in reverse order
 * of creation.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
LogCapture* activeCapture = nullptr;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    if (activeCapture != nullptr) {
        activeCapture->lines_.emplace_back(line);
        return;
    }
    // The precision bounds the print, since a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
}

LogCapture::LogCapture() : outer_(activeCapture) { activeCapture = this; }
LogCapture::~LogCapture() { activeCapture = outer_; }

bool LogCapture::Contains(std::string_view fragment) const {
    for (const std::string& line : lines_) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

}  // namespace engine
