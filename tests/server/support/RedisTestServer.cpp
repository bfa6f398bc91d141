/*
 * Finds a redis-server program and starts it through ChildProcess, with persistence turned off and
 * its data folder in folder_. The constructor returns only once the server has logged that it
 * accepts connections.
 */
#include "tests/server/support/RedisTestServer.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace lb::test {

std::string RedisTestServer::FindProgram() {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/bin:/usr/sbin";
    std::stringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/redis-server";
        // An empty PATH entry is skipped, as it would make the candidate "/redis-server".
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

RedisTestServer::RedisTestServer() {
    const std::string program = FindProgram();
    // Another process may take the port between FreeLoopbackPort and the server's bind, so each
    // attempt picks a new one. A failed attempt's process is killed as the local pointer goes out
    // of scope.
    for (int attempt = 0; attempt < 5 && !process_; ++attempt) {
        port_ = FreeLoopbackPort();
        auto process = std::make_unique<ChildProcess>(
            program, std::vector<std::string>{"--port", std::to_string(port_), "--bind", "127.0.0.1",
                                              "--dir", folder_.Path().string(), "--save", "",
                                              "--appendonly", "no", "--daemonize", "no"});
        if (!process->WaitForLine("Ready to accept connections", 10).empty()) process_ = std::move(process);
    }
    if (!process_) {
        std::cerr << "redis-server did not start on 127.0.0.1\n";
        std::abort();
    }
}

}  // namespace lb::test
