/*
 * Forks and runs a program with its output tied to a non-blocking pipe, then watches that pipe and
 * the exit state against steady-clock deadlines. ReadMore moves bytes from the pipe into pending_;
 * WaitForLine and ReadAll both consume that buffer, so text taken by one is gone for the other.
 * pid_ stays positive until Wait has reaped the child, and Signal, Wait and the destructor test it
 * first, so a reaped id is not signalled.
 */
#include "tests/server/support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lb::test {

extern "C" char** environ;

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::abort();
    // Both arrays are built before fork, which leaves the child only async-signal-safe calls to
    // make. They borrow the strings' memory, so the strings must stay unchanged until execve.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** entry = environ; *entry; ++entry) envp.push_back(*entry);
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and the buffered stream
        // contents that fork copied from the parent.
        _exit(127);
    }
    // While the parent held this write end, read could not report the end of the output.
    close(pipeFds[1]);
    stdoutFd_ = pipeFds[0];
    fcntl(stdoutFd_, F_SETFL, fcntl(stdoutFd_, F_GETFL) | O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (stdoutFd_ >= 0) close(stdoutFd_);
}

bool ChildProcess::ReadMore(int waitMs) {
    pollfd wanted{stdoutFd_, POLLIN, 0};
    // A time-out is not the end of the output: true lets the caller go on until its own deadline.
    if (poll(&wanted, 1, waitMs) <= 0) return true;
    char chunk[1024];
    const ssize_t got = read(stdoutFd_, chunk, sizeof chunk);
    if (got == 0) return false;
    if (got > 0) pending_.append(chunk, static_cast<std::size_t>(got));
    return true;
}

std::string ChildProcess::WaitForLine(const std::string& fragment, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        // With "a\nReady\npar" pending and the fragment "Ready", "a" is dropped, "Ready" is
        // returned and "par" waits for the next call.
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (line.find(fragment) != std::string::npos) return line;
        }
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return {};
        // The cast rounds down, so 0.4 ms left would become 0 and poll would spin; adding 1 makes
        // it wait.
        const int waitMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1;
        if (!ReadMore(waitMs)) return {};
    }
}

std::string ChildProcess::ReadAll(double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!ReadMore(20)) break;
    }
    std::string all;
    all.swap(pending_);
    return all;
}

void ChildProcess::Signal(int signal) {
    if (pid_ > 0) kill(pid_, signal);
}

int ChildProcess::Wait(double timeoutSeconds) {
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Once reaped, the id may be reused by the system; a second Wait returns -1. A child
            // killed by SIGKILL (9) gives 128 + 9 = 137.
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

unsigned short FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose, and getsockname reads the choice back. The port is released
    // before returning, so another process can still take it.
    address.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

}  // namespace lb::test
