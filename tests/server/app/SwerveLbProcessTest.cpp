// The swerve-lb program itself: its command line, its ready line (and the web folder's line),
// and what survives SIGTERM and SIGKILL in the middle of a burst of writes.

#include <atomic>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "tests/server/support/ChildProcess.h"
#include "tests/server/support/HttpTestClient.h"
#include "tests/server/support/ServerUnderTest.h"
#include "tests/server/support/TempFolder.h"

namespace lb::test {
namespace {

// Runs the built server as a child process and judges it from outside, by its printed lines, its
// exit code and its HTTP answers. StartServer launches it and learns its port from the ready line;
// everything after that goes through this port. The two signal tests start a WriteBurst, wait for
// enough acknowledged writes, send the signal while the writers are still busy and only then
// collect the names. A second server on the same store then shows what was kept. Finishing the
// burst before the signal would leave no writes in flight to test.
const std::string kBoard = kPrivateCode + ":" + kPublicCode;
// Gives the command line a second board, for the case where a web folder is served and the program
// cannot tell which board is meant.
const std::string kSecondBoard = "Second_Private_Code_0123456789abcdefABCDEFGH:fedcba9876543210fedcba98";

struct RunningServer {
    std::unique_ptr<ChildProcess> process;
    // Stays 0 if no usable ready line came, so callers check it before they connect.
    std::uint16_t port = 0;
};

// Asks for port 0, which lets the system choose a free one, so tests do not collide over a fixed
// port. Extra arguments go after the common ones.
RunningServer StartServer(const std::string& store, std::vector<std::string> extraArguments = {},
                          const std::vector<std::string>& environment = {}) {
    std::vector<std::string> arguments = {"--listen", "127.0.0.1:0", "--store", store, "--threads", "2",
                                          "--write-rate", "0"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    RunningServer server;
    server.process = std::make_unique<ChildProcess>(SWERVE_LB_BINARY, arguments, environment);
    // Needs a name of its own: the match below holds iterators into this string, and a temporary
    // would be gone before the port is read.
    const std::string ready = server.process->WaitForLine("swerve-lb: ready on ", 20);
    std::smatch match;
    // A line that ends in ":40123/lb/" gives port 40123.
    if (std::regex_search(ready, match, std::regex(R"(http://127\.0\.0\.1:(\d+)/lb/)"))) {
        server.port = static_cast<std::uint16_t>(std::stoi(match[1]));
    }
    return server;
}

std::set<std::string> NamesOnBoard(std::uint16_t port) {
    std::set<std::string> names;
    std::stringstream lines(Get(port, ReadPath("pipe")).body);
    // The name is the text before the first '|', so "w3n17|17" gives w3n17. A line without the
    // mark is kept whole.
    for (std::string line; std::getline(lines, line);) names.insert(line.substr(0, line.find('|')));
    return names;
}

// Writers on kept-alive connections until the server goes away; returns the names answered OK.
class WriteBurst {
public:
    // The writers start at once and hold a pointer to this object, so it must stay in place until
    // Finish has joined them.
    WriteBurst(std::uint16_t port, int writers) {
        for (int w = 0; w < writers; ++w) {
            threads_.emplace_back([this, port, w] {
                // An exception that left a thread's function would end the whole test program;
                // here it ends just this writer.
                try {
                    HttpConnection connection(port);
                    for (int i = 0; !stop_; ++i) {
                        // Writer and counter make each name unique, so one name stands for one
                        // write: writer 3's eighteenth is w3n17.
                        const std::string name = "w" + std::to_string(w) + "n" + std::to_string(i);
                        const HttpAnswer answer = connection.Get(WritePath("add/" + name + "/" + std::to_string(i)));
                        if (answer.status == 0) return;  // the server is gone
                        // The name is noted only after the answer has arrived. A write the server
                        // stored but could not answer is missing here, so the board may rightly
                        // hold more names than this set.
                        if (answer.body == "OK\n") {
                            std::lock_guard lock(mutex_);
                            acknowledged_.insert(name);
                        }
                    }
                } catch (const std::exception&) {
                }
            });
        }
    }
    std::size_t Acknowledged() {
        std::lock_guard lock(mutex_);
        return acknowledged_.size();
    }
    // Call it once, and before the object is destroyed: destroying a thread that was not joined
    // ends the program. After the joins no writer is left, so the set is read without the lock.
    std::set<std::string> Finish() {
        stop_ = true;
        for (std::thread& thread : threads_) thread.join();
        return acknowledged_;
    }

private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::set<std::string> acknowledged_;
    std::vector<std::thread> threads_;
};

// Also returns when the 20 seconds are over, without a failure of its own; a test that depends on
// the count has to check it afterwards.
void WaitForAcknowledged(WriteBurst& burst, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (burst.Acknowledged() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(SwerveLbProcess, every_write_answered_ok_is_on_the_board_after_a_sigkill_mid_burst) {
    TempFolder folder;
    // The slash binds before the plus, so the file's path is built first and then gets its
    // "sqlite:" prefix.
    const std::string store = "sqlite:" + folder / "lb.db";
    RunningServer server = StartServer(store, {"--board", kBoard});
    ASSERT_NE(server.port, 0) << "no ready line";
    WriteBurst burst(server.port, 8);
    WaitForAcknowledged(burst, 300);
    server.process->Signal(SIGKILL);
    // Death by a signal is reported as 128 plus its number, here 128 + 9 = 137. This is an EXPECT
    // because an ASSERT would leave the test before Finish joins the writers.
    EXPECT_EQ(server.process->Wait(10), 128 + SIGKILL);
    const std::set<std::string> acknowledged = burst.Finish();
    ASSERT_GE(acknowledged.size(), 300u);

    RunningServer restarted = StartServer(store, {"--board", kBoard});
    ASSERT_NE(restarted.port, 0);
    const std::set<std::string> onBoard = NamesOnBoard(restarted.port);
    std::size_t missing = 0;
    // Checks one direction only: names on the board that were never acknowledged are allowed.
    for (const std::string& name : acknowledged) missing += onBoard.count(name) ? 0 : 1;
    EXPECT_EQ(missing, 0u) << "of " << acknowledged.size() << " acknowledged writes";
}

TEST(SwerveLbProcess, sigterm_mid_burst_stops_cleanly_and_keeps_every_acknowledged_write) {
    TempFolder folder;
    const std::string store = "sqlite:" + folder / "lb.db";
    RunningServer server = StartServer(store, {"--board", kBoard});
    ASSERT_NE(server.port, 0) << "no ready line";
    WriteBurst burst(server.port, 8);
    WaitForAcknowledged(burst, 200);
    server.process->Signal(SIGTERM);
    // Unlike the kill, this stop must be an orderly one: the closing line is printed and the exit
    // code is 0.
    EXPECT_NE(server.process->WaitForLine("swerve-lb: stopped", 10), "");
    EXPECT_EQ(server.process->Wait(10), 0);
    const std::set<std::string> acknowledged = burst.Finish();

    RunningServer restarted = StartServer(store, {"--board", kBoard});
    ASSERT_NE(restarted.port, 0);
    const std::set<std::string> onBoard = NamesOnBoard(restarted.port);
    for (const std::string& name : acknowledged) EXPECT_TRUE(onBoard.count(name)) << name;
}

TEST(SwerveLbProcess, boards_come_from_a_configuration_file_or_the_environment_and_are_never_printed) {
    TempFolder folder;
    const std::string config = folder / "boards.toml";
    {
        // The inner block closes the stream, so the file is complete before a server reads it.
        std::ofstream out(config);
        out << "# board codes\nboard = [\"" << kBoard << "\"]\n";
    }
    for (int source = 0; source < 2; ++source) {
        RunningServer server =
            source == 0 ? StartServer("sqlite:" + folder / "a.db", {"--config", config})
                        : StartServer("sqlite:" + folder / "b.db", {}, {"SWERVE_LB_BOARDS=" + kBoard});
        ASSERT_NE(server.port, 0) << "source " << source;
        // An OK answer shows that the board from this source was really loaded.
        EXPECT_EQ(Get(server.port, WritePath("add/Ann/5")).body, "OK\n");
        // The escape %7c is '|', the mark that separates the fields of a board's lines, so such a
        // name is refused.
        Get(server.port, WritePath("add/a%7cb/5"));  // logs a refusal
        server.process->Signal(SIGTERM);
        server.process->Wait(10);
        const std::string output = server.process->ReadAll(2);
        // Finding the refusal proves that output was captured; without it, the two checks for
        // absent codes would also pass on empty output.
        EXPECT_NE(output.find("refused 400"), std::string::npos) << output;
        EXPECT_EQ(output.find(kPrivateCode), std::string::npos) << output;
        EXPECT_EQ(output.find(kPublicCode), std::string::npos) << output;
    }
}

TEST(SwerveLbProcess, web_prints_the_games_address_after_the_ready_line_and_serves_its_page) {
    TempFolder folder;
    const std::string web = folder / "web";
    std::filesystem::create_directory(web);
    const std::string page = "<!doctype html><title>Swerve</title>\n";
    std::ofstream(folder / "web/index.html") << page;
    const std::string config = folder / "web.toml";
    // The unnamed stream is closed at the end of this statement, before any server starts.
    std::ofstream(config) << "board = [\"" << kBoard << "\"]\nweb = \"" << web << "\"\n";
    // The same folder is given by argument, by configuration file and by environment variable, and
    // all three must behave alike.
    for (int source = 0; source < 3; ++source) {
        const std::string store = "sqlite:" + folder / ("lb" + std::to_string(source) + ".db");
        RunningServer server =
            source == 0   ? StartServer(store, {"--board", kBoard, "--web", web})
            : source == 1 ? StartServer(store, {"--config", config})
                          : StartServer(store, {"--board", kBoard}, {"SWERVE_LB_WEB=" + web});
        ASSERT_NE(server.port, 0) << "source " << source << ": the ready line is unchanged";
        EXPECT_EQ(server.process->WaitForLine("swerve-lb: serving the game from ", 10),
                  "swerve-lb: serving the game from " + web + " at http://127.0.0.1:" +
                      std::to_string(server.port) + "/")
            << "source " << source;
        EXPECT_EQ(Get(server.port, "/").body, page) << "source " << source;
        // The web folder takes over the root, yet the server's own health address must still
        // answer.
        EXPECT_EQ(Get(server.port, "/health").body, "OK\n") << "source " << source;
    }
}

TEST(SwerveLbProcess, bad_settings_stop_the_program_with_a_reason) {
    TempFolder folder;
    struct Case {
        std::vector<std::string> arguments;
        // In the table, 2 goes with boards, ports and options that are refused as given, and 1
        // with a store or web folder that cannot be opened.
        int exitCode;
        const char* reasonFragment;
    };
    const Case cases[] = {
        {{"--store", "sqlite:" + folder / "x.db"}, 2, "no board"},
        {{"--board", "no-colon"}, 2, "PRIVATE:PUBLIC"},
        {{"--board", kPrivateCode + ":" + kPrivateCode}, 2, "must differ"},
        {{"--board", kBoard, "--listen", "127.0.0.1:99999"}, 2, "port"},
        {{"--board", kBoard, "--store", "postgres://x"}, 1, "sqlite:PATH or redis://HOST:PORT"},
        {{"--board", kBoard, "--store", "sqlite:" + folder / "missing/dir/x.db"}, 1, "cannot open sqlite file"},
        {{"--board", kBoard, "--board", kSecondBoard, "--web", folder.Path().string()}, 2, "needs --web-board"},
        {{"--board", kBoard, "--web-board", kPublicCode}, 2, "--web-board is for --web"},
        {{"--board", kBoard, "--web", folder.Path().string(), "--web-board", "fedcba"}, 2, "names no board"},
        {{"--board", kBoard, "--listen", "127.0.0.1:0", "--store", "sqlite:" + folder / "w.db", "--web",
          folder / "missing"},
         1, "cannot open the folder"},
    };
    for (const Case& c : cases) {
        ChildProcess process(SWERVE_LB_BINARY, c.arguments);
        // The program has to end by itself within the wait. The last argument is printed to tell
        // the cases apart.
        EXPECT_EQ(process.Wait(10), c.exitCode) << c.arguments.back();
        const std::string output = process.ReadAll(2);
        EXPECT_NE(output.find(c.reasonFragment), std::string::npos) << output;
        // Holds even for the case that passes the private code as both halves of the board, where
        // the message is about that very value.
        EXPECT_EQ(output.find(kPrivateCode), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace lb::test
