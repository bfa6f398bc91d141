#pragma once
// A private redis-server on 127.0.0.1 for one test: a free port, a temporary folder, no
// snapshots; stopped with the object. Tests skip when redis-server is not installed.

#include <memory>
#include <string>

#include "tests/server/support/ChildProcess.h"
#include "tests/server/support/TempFolder.h"

namespace lb::test {

class RedisTestServer {
public:
    static std::string FindProgram();  // "" when redis-server is not on PATH or in /usr/bin
    RedisTestServer();                 // aborts the test run when it cannot start
    std::string Address() const { return "redis://127.0.0.1:" + std::to_string(port_); }

private:
    TempFolder folder_;
    unsigned short port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace lb::test
