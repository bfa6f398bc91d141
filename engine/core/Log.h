#pragma once
// The debug log. One line per call, the subsystem first by convention ("store: ...",
// "http: ..."). Lines go to standard error; a LogCapture (tests) records them instead.
//
//   engine::Log::Info("store: opened " + path);
//   engine::LogCapture capture;   // from here on lines are recorded, not printed
//   EXPECT_TRUE(capture.Contains("Error downloading: "));

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    static void Write(LogLevel level, std::string_view line);
    static void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
};

// Records every line written while it lives (nested captures: the innermost records).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;  // some line contains the fragment
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<std::string> lines_;
    LogCapture* outer_;
};

}  // namespace engine
