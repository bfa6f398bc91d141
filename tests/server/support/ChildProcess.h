#pragma once
// Starts a program with arguments, reads its standard output line by line, and signals it.
// Used for swerve-lb itself (SIGTERM / SIGKILL tests) and for redis-server.

#include <string>
#include <sys/types.h>
#include <vector>

namespace lb::test {

class ChildProcess {
public:
    // Standard output and standard error both go to the pipe that WaitForLine reads.
    // `environment` entries ("NAME=value") are added to this process's environment.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {});
    ~ChildProcess();  // SIGKILL and reap if still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads standard output until a line containing `fragment` (returned), or "" at the end
    // of the output or after `timeoutSeconds`.
    std::string WaitForLine(const std::string& fragment, double timeoutSeconds);
    std::string ReadAll(double timeoutSeconds);  // everything until the output ends
    void Signal(int signal);
    int Wait(double timeoutSeconds);  // exit status (or 128 + signal); -1 when still running

private:
    // Waits up to `waitMs` for output and adds it to pending_; false once the output has ended.
    bool ReadMore(int waitMs);

    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    std::string pending_;
};

// A port on 127.0.0.1 that was free a moment ago.
unsigned short FreeLoopbackPort();

}  // namespace lb::test
