// swerve-lb --web: the browser game's files served beside the leaderboard, seen through HTTP.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <zlib.h>

#include "server/static/Gzip.h"
#include "tests/server/support/HttpTestClient.h"
#include "tests/server/support/ServerUnderTest.h"
#include "tests/server/support/TempFolder.h"

namespace lb::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Fields = std::map<std::string, std::string>;

const Fields kTakesGzip = {{"Accept-Encoding", "gzip, deflate, br"}};
// Written only into files that must not be served, so finding this text in an answer proves that
// one of them was read.
const std::string kSecret = "SECRET-OUTSIDE-THE-WEB-FOLDER";

// The inverse of Content-Encoding: gzip, with zlib itself; a marker string when it is not gzip.
std::string Gunzip(const std::string& packed) {
    // Zeroed fields leave the allocator hooks null, which makes zlib use its own, and tell
    // inflateInit2 that no input is there yet.
    z_stream stream{};
    // 15 is the largest window, and the added 16 makes zlib accept a gzip wrapper only, so a bare
    // deflate or zlib stream fails here instead of passing as gzip.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return "<zlib did not start>";
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    std::string unpacked;
    int status = Z_OK;
    // Ends on Z_STREAM_END or on an error. Truncated or empty input ends it too: once inflate can
    // make no more progress it returns Z_BUF_ERROR, so the loop can't spin.
    while (status == Z_OK) {
        char chunk[16384];
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        // avail_out is the room left over, so the difference is what this round wrote, which is
        // less than a full chunk at the end of the stream.
        unpacked.append(chunk, sizeof chunk - stream.avail_out);
    }
    // Bytes left after the end of the stream count as a failure too, so a body with something
    // appended to its gzip data is not taken for a good one.
    const bool isWhole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return isWhole ? unpacked : "<not one whole gzip stream>";
}

// A header field of an answer, "" when absent.
std::string FieldOf(const HttpAnswer& answer, const std::string& lowerCaseName) {
    // An absent field and an empty one look alike here, so the tests that need a header to be
    // missing ask fields.count instead.
    const auto found = answer.fields.find(lowerCaseName);
    return found == answer.fields.end() ? std::string() : found->second;
}

// Text that compresses (as JavaScript does) but is not all one byte.
std::string ScriptLike(std::size_t lines, const std::string& word) {
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        text += "function " + word + std::to_string(i) + "() { return " + std::to_string(i * 7) + "; }\n";
    }
    return text;
}

// Each test gets its own folder with a web folder inside it, holding one index.html. The server
// starts only at the first Port() call, so a test can first write files and adjust settings_. What
// lies beside the web folder, such as the database, is outside what may be served.
class WebFolder : public ::testing::Test {
protected:
    WebFolder() {
        fs::create_directories(Web() / "icons");
        // The slash binds tighter than the plus, so the database path is built first and the
        // sqlite: prefix is put before it.
        settings_ = TestSettings("sqlite:" + folder_ / "lb.db");
        settings_.webFolder = Web().string();
        WriteFile("index.html", "<!doctype html><title>Swerve</title>\n");
    }

    fs::path Web() const { return folder_.Path() / "web"; }
    void WriteFile(const std::string& relative, const std::string& bytes) const {
        fs::create_directories((Web() / relative).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before a request can ask for it. Binary mode keeps them exactly as given.
        std::ofstream(Web() / relative, std::ios::binary) << bytes;
    }
    // A later modification time than the file had, as a rebuild gives it.
    void Rewrite(const std::string& relative, const std::string& bytes) const {
        const auto before = fs::last_write_time(Web() / relative);
        WriteFile(relative, bytes);
        // Set by hand because two quick writes could otherwise share a timestamp. Ten seconds also
        // show in Last-Modified, which counts whole seconds.
        fs::last_write_time(Web() / relative, before + std::chrono::seconds(10));
    }
    // Changes to settings_ belong before the first call, because later calls reuse the running
    // server. Files may still change afterwards, as Rewrite does.
    std::uint16_t Port() {
        if (!server_) server_ = std::make_unique<ServerUnderTest>(settings_);
        return server_->Port();
    }

    // Members are destroyed in reverse order, so the server goes first and the folder it reads
    // from outlives it.
    TempFolder folder_;
    ServerSettings settings_;
    std::unique_ptr<ServerUnderTest> server_;
};

TEST_F(WebFolder, hostile_paths_are_refused_without_reading_or_waiting_on_anything_outside) {
    std::ofstream(folder_ / "secret.txt") << kSecret;
    ASSERT_EQ(mkfifo((folder_ / "outside.fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((Web() / "pipe.data").c_str(), 0600), 0);  // a FIFO in the folder: open() would wait
    fs::create_symlink(folder_ / "secret.txt", Web() / "secret-link.txt");
    fs::create_symlink("../secret.txt", Web() / "relative-link.txt");
    fs::create_symlink(folder_.Path(), Web() / "outside-dir");
    fs::create_symlink(folder_ / "outside.fifo", Web() / "fifo-link.data");
    // This device has no end, so a server that tried to read it whole would not finish.
    fs::create_symlink("/dev/zero", Web() / "zero.data");
    // The password file has a line for root, which is why the answers are searched for "root:"
    // below.
    fs::create_symlink("/etc/passwd", Web() / "passwd.txt");
    std::ofstream(Web() / ".hidden") << kSecret;

    // Climbs written plainly, escaped or with backslashes stand beside links that lead out, things
    // that are not regular files, a hidden file and a missing one. For example,
    // /icons/..%2f..%2fsecret.txt decodes to a path that leaves icons, then the web folder, and
    // ends at the secret beside it.
    const char* const hostile[] = {
        "/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E/secret.txt", "/..%2fsecret.txt",
        "/icons/..%2f..%2fsecret.txt", "/a/../../etc/passwd", "/icons/../../secret.txt",
        "//etc/passwd", "/%2fetc/passwd", "/%00", "/index.html%00.png", "/..\\secret.txt",
        "/%5c..%5csecret.txt", "/secret-link.txt", "/relative-link.txt", "/outside-dir/secret.txt",
        "/pipe.data", "/fifo-link.data", "/zero.data", "/passwd.txt", "/icons", "/icons/",
        "/.hidden", "/nothing-here.js",
    };
    for (const char* path : hostile) {
        const auto started = Clock::now();
        // The request is spelled out by hand so that the path reaches the server exactly as
        // written in the table.
        const std::string answer =
            SendRaw(Port(), std::string("GET ") + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 5);
        // Only the status line is compared. If there is no line end at all, find gives npos and
        // the whole answer is compared, so an empty answer fails as well.
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 404 Not Found") << path;
        EXPECT_EQ(answer.find(kSecret), std::string::npos) << path;
        EXPECT_EQ(answer.find("root:"), std::string::npos) << path;
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(3)) << path << ": the answer waited on something";
    }
    // A link that stays inside the folder is an ordinary file.
    fs::create_symlink("index.html", Web() / "start.html");
    // The link was made while the server was already running, so files have to be looked up per
    // request and not listed at the start.
    EXPECT_EQ(Get(Port(), "/start.html").body, "<!doctype html><title>Swerve</title>\n");
}

TEST_F(WebFolder, files_carry_the_type_of_their_extension_and_revalidation_headers) {
    struct Case {
        const char* path;
        const char* contentType;
    };
    // The upper-case PNG checks that the extension's letter case doesn't matter. An unknown
    // extension and a missing one both fall back to application/octet-stream.
    const Case cases[] = {
        {"index.html", "text/html; charset=utf-8"},
        {"swerve.js", "text/javascript; charset=utf-8"},
        {"sw.js", "text/javascript; charset=utf-8"},
        {"swerve.wasm", "application/wasm"},
        {"swerve.data", "application/octet-stream"},
        {"manifest.webmanifest", "application/manifest+json"},
        {"icons/icon-192.png", "image/png"},
        {"icons/ICON-512.PNG", "image/png"},
        {"logo.svg", "image/svg+xml"},
        {"style.css", "text/css; charset=utf-8"},
        {"levels.json", "application/json"},
        {"notes.txt", "text/plain; charset=utf-8"},
        {"favicon.ico", "image/x-icon"},
        {"blob.bin", "application/octet-stream"},
        {"noextension", "application/octet-stream"},
    };
    for (const Case& c : cases) {
        // The fixture has already written index.html, and it keeps that content, so the body check
        // below leaves it out too.
        if (std::string(c.path) != "index.html") WriteFile(c.path, std::string("bytes of ") + c.path);
    }
    for (const Case& c : cases) {
        const HttpAnswer answer = Get(Port(), std::string("/") + c.path);
        ASSERT_EQ(answer.status, 200u) << c.path;
        EXPECT_EQ(FieldOf(answer, "content-type"), c.contentType) << c.path;
        EXPECT_EQ(FieldOf(answer, "cache-control"), "no-cache") << c.path;
        // Vary is expected even on this uncompressed answer. Without it, a cache between server
        // and browser could hand one representation to a browser that asked for the other.
        EXPECT_EQ(FieldOf(answer, "vary"), "Accept-Encoding") << c.path;
        EXPECT_EQ(answer.fields.count("content-encoding"), 0u) << c.path;
        // A weak tag would start with W/, so a quote as the first character shows a strong one.
        EXPECT_EQ(FieldOf(answer, "etag").substr(0, 1), "\"") << c.path << ": a strong tag";
        EXPECT_NE(FieldOf(answer, "last-modified"), "") << c.path;
        if (std::string(c.path) != "index.html") {
            EXPECT_EQ(answer.body, std::string("bytes of ") + c.path);
        }
    }
    EXPECT_EQ(Get(Port(), "/").body, Get(Port(), "/index.html").body);
}

TEST_F(WebFolder, gzip_prefers_the_builds_precompressed_file_and_else_compresses_once_on_the_fly) {
    const std::string script = ScriptLike(4000, "step");
    const std::string wasm = ScriptLike(3000, "wasm");
    // Deliberately not the text of swerve.wasm, so the unpacked body shows which of the two files
    // the answer came from.
    const std::string wasmPrecompressedSource = "the build's own compressed wasm";
    WriteFile("swerve.js", script);
    WriteFile("swerve.wasm", wasm);
    WriteFile("swerve.wasm.gz", GzipCompress(wasmPrecompressedSource));
    WriteFile("icons/icon-192.png", "\x89PNG already compressed");

    const HttpAnswer precompressed = Request(Port(), "GET", "/swerve.wasm", kTakesGzip);
    EXPECT_EQ(FieldOf(precompressed, "content-encoding"), "gzip");
    EXPECT_EQ(FieldOf(precompressed, "content-type"), "application/wasm");
    EXPECT_EQ(Gunzip(precompressed.body), wasmPrecompressedSource) << "the .gz beside the file is sent as it is";

    const HttpAnswer packed = Request(Port(), "GET", "/swerve.js", kTakesGzip);
    EXPECT_EQ(FieldOf(packed, "content-encoding"), "gzip");
    EXPECT_EQ(FieldOf(packed, "vary"), "Accept-Encoding");
    ASSERT_EQ(Gunzip(packed.body), script);
    // The lines differ only in their numbers, so gzip must shrink them well below a quarter. A
    // body merely labelled as gzip would fail here or at the unpacking above.
    EXPECT_LT(packed.body.size(), script.size() / 4);
    const HttpAnswer again = Request(Port(), "GET", "/swerve.js", kTakesGzip);
    EXPECT_EQ(again.body, packed.body);
    EXPECT_EQ(FieldOf(again, "etag"), FieldOf(packed, "etag"));

    const HttpAnswer plain = Get(Port(), "/swerve.js");
    EXPECT_EQ(plain.body, script);
    EXPECT_EQ(plain.fields.count("content-encoding"), 0u);
    EXPECT_EQ(FieldOf(plain, "vary"), "Accept-Encoding");
    EXPECT_NE(FieldOf(plain, "etag"), FieldOf(packed, "etag")) << "two representations, two strong tags";
    EXPECT_EQ(Get(Port(), "/swerve.wasm").body, wasm) << "no gzip asked for: the file itself";
    // A quality of 0 refuses gzip, and although br is accepted the answer falls back to the plain
    // file.
    EXPECT_EQ(Request(Port(), "GET", "/swerve.js", {{"Accept-Encoding", "gzip;q=0, br"}}).body, script);

    const HttpAnswer png = Request(Port(), "GET", "/icons/icon-192.png", kTakesGzip);
    // The browser offered gzip here, yet a PNG is sent as it is, because its data is already
    // compressed.
    EXPECT_EQ(png.body, "\x89PNG already compressed");
    EXPECT_EQ(png.fields.count("content-encoding"), 0u);

    // A rebuilt file is compressed again, not answered from the copy made of the old one.
    const std::string rebuilt = ScriptLike(4000, "rebuilt");
    Rewrite("swerve.js", rebuilt);
    const HttpAnswer fresh = Request(Port(), "GET", "/swerve.js", kTakesGzip);
    EXPECT_EQ(Gunzip(fresh.body), rebuilt);
    EXPECT_NE(FieldOf(fresh, "etag"), FieldOf(packed, "etag"));
}

TEST_F(WebFolder, a_browser_holding_the_current_copy_gets_304_without_a_body) {
    WriteFile("swerve.js", ScriptLike(500, "f"));
    const HttpAnswer plain = Get(Port(), "/swerve.js");
    const HttpAnswer packed = Request(Port(), "GET", "/swerve.js", kTakesGzip);
    // Both tags are taken from real answers, so the table below doesn't depend on how a tag is
    // built.
    const std::string plainTag = FieldOf(plain, "etag");
    const std::string packedTag = FieldOf(packed, "etag");

    struct Case {
        Fields fields;
        unsigned status;
    };
    // The representation is chosen from Accept-Encoding first, and the tag is compared with that
    // one. So packedTag gives 304 when gzip is accepted, while plainTag in the same request gives
    // 200. In the last row the foreign tag decides and the matching date doesn't help.
    const Case cases[] = {
        {{{"If-None-Match", plainTag}}, 304},
        {{{"If-None-Match", packedTag}, {"Accept-Encoding", "gzip"}}, 304},
        {{{"If-None-Match", plainTag}, {"Accept-Encoding", "gzip"}}, 200},  // it holds the other representation
        {{{"If-None-Match", "\"someone-else\""}}, 200},
        {{{"If-Modified-Since", FieldOf(plain, "last-modified")}}, 304},
        {{{"If-Modified-Since", "Thu, 01 Jan 1998 00:00:00 GMT"}}, 200},
        {{{"If-None-Match", "\"someone-else\""}, {"If-Modified-Since", FieldOf(plain, "last-modified")}}, 200},
    };
    for (const Case& c : cases) {
        for (const char* method : {"GET", "HEAD"}) {
            const HttpAnswer answer = Request(Port(), method, "/swerve.js", c.fields);
            // The map is sorted by field name, so the label shows the value of the alphabetically
            // first field. begin() needs at least one field, so a row without any would break this
            // line.
            EXPECT_EQ(answer.status, c.status) << method << " " << c.fields.begin()->second;
            if (c.status != 304) continue;
            EXPECT_EQ(answer.body, "");
            EXPECT_EQ(answer.fields.count("content-length"), 0u) << "a 304 announces no body";
            EXPECT_EQ(answer.fields.count("content-encoding"), 0u);
            EXPECT_EQ(FieldOf(answer, "cache-control"), "no-cache");
            EXPECT_EQ(FieldOf(answer, "vary"), "Accept-Encoding");
            EXPECT_FALSE(FieldOf(answer, "etag").empty());
        }
    }

    // The words f and g are equally long, so both scripts have the same size, and the new tag has
    // to come from the later modification time.
    Rewrite("swerve.js", ScriptLike(500, "g"));
    EXPECT_EQ(Request(Port(), "GET", "/swerve.js", {{"If-None-Match", plainTag}}).status, 200u)
        << "a rebuilt file has a new tag";
}

TEST_F(WebFolder, head_announces_the_length_of_the_body_a_get_would_send) {
    WriteFile("swerve.js", ScriptLike(800, "h"));
    // Run once plain and once with gzip accepted: in the second round HEAD must announce the
    // compressed length, not the size of the file on disk.
    for (const Fields& fields : {Fields{}, kTakesGzip}) {
        const HttpAnswer get = Request(Port(), "GET", "/swerve.js", fields);
        const HttpAnswer head = Request(Port(), "HEAD", "/swerve.js", fields);
        EXPECT_EQ(head.status, 200u);
        EXPECT_EQ(head.body, "");
        EXPECT_EQ(FieldOf(head, "content-length"), std::to_string(get.body.size()));
        EXPECT_EQ(FieldOf(head, "etag"), FieldOf(get, "etag"));
        EXPECT_EQ(FieldOf(head, "content-encoding"), FieldOf(get, "content-encoding"));
    }
    // No such file is in the folder here, so this holds the answer the server makes itself to the
    // same rule.
    EXPECT_EQ(FieldOf(Request(Port(), "HEAD", "/leaderboard.json"), "content-length"),
              std::to_string(Get(Port(), "/leaderboard.json").body.size()));
}

TEST_F(WebFolder, other_methods_on_files_are_refused_as_everywhere_else_in_the_server) {
    for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS"}) {
        const std::string answer =
            SendRaw(Port(), std::string(method) + " /index.html HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 3);
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 405 Method Not Allowed") << method;
        // The line end is part of the search, so the check fails if a further method follows HEAD
        // in the list.
        EXPECT_NE(answer.find("Allow: GET, HEAD\r\n"), std::string::npos) << method;
    }
}

TEST_F(WebFolder, leaderboard_json_names_the_board_unless_the_folder_has_its_own) {
    const HttpAnswer made = Get(Port(), "/leaderboard.json");
    ASSERT_EQ(made.status, 200u);
    EXPECT_EQ(FieldOf(made, "content-type"), "application/json");
    EXPECT_EQ(FieldOf(made, "cache-control"), "no-cache");
    EXPECT_FALSE(FieldOf(made, "etag").empty());
    const auto settings = nlohmann::json::parse(made.body);
    // The whole object is compared, so a missing or an extra key fails, while the order of the
    // keys doesn't matter.
    EXPECT_EQ(settings, nlohmann::json({{"baseUrl", "/lb/"},
                                        {"probeUrl", "/health"},
                                        {"privateCode", kPrivateCode},
                                        {"publicCode", kPublicCode}}));
    // The made answer can be revalidated by its tag just like a file.
    EXPECT_EQ(Request(Port(), "GET", "/leaderboard.json", {{"If-None-Match", FieldOf(made, "etag")}}).status, 304u);

    const std::string studio = R"({"baseUrl": "https://lb.example.org/lb/"})";
    // Written while the server is running, so the folder's own file must take over from the very
    // next request.
    WriteFile("leaderboard.json", studio);
    EXPECT_EQ(Get(Port(), "/leaderboard.json").body, studio);

    // A leaderboard.json that is refused is not replaced by the made one either.
    std::ofstream(folder_ / "secret.txt") << kSecret;
    // The name must be free first, because create_symlink throws when something already exists
    // there.
    fs::remove(Web() / "leaderboard.json");
    fs::create_symlink(folder_ / "secret.txt", Web() / "leaderboard.json");
    EXPECT_EQ(Get(Port(), "/leaderboard.json").status, 404u);
}

TEST_F(WebFolder, with_several_boards_the_one_named_by_web_board_is_the_pages) {
    const BoardCodes second{"Second_Private_Code_0123456789abcdefABCDEFGH", "fedcba9876543210fedcba98"};
    settings_.boards.push_back(second);
    // With a second board the choice is no longer obvious, and the constructor must refuse instead
    // of picking one. The server is built directly here, with a callback that drops its log lines,
    // so the fixture's own server stays unstarted until the settings are valid.
    EXPECT_THROW(LeaderboardServer server(settings_, [](std::string_view) {}), std::invalid_argument);
    settings_.webBoardPublicCode = "not-a-board";
    EXPECT_THROW(LeaderboardServer server(settings_, [](std::string_view) {}), std::invalid_argument);

    settings_.webBoardPublicCode = second.publicCode;
    const auto settings = nlohmann::json::parse(Get(Port(), "/leaderboard.json").body);
    EXPECT_EQ(settings["privateCode"], second.privateCode);
    EXPECT_EQ(settings["publicCode"], second.publicCode);
}

TEST_F(WebFolder, the_services_paths_win_over_files_of_the_same_name) {
    WriteFile("health", "a file called health");
    // Lies at exactly the path where the board is read, so a file lookup that came first would
    // return this text.
    WriteFile("lb/" + kPublicCode + "/pipe", "a file where a board is read");
    EXPECT_EQ(Get(Port(), "/health").body, "OK\n");
    EXPECT_EQ(Get(Port(), WritePath("add/Ann/42")).body, "OK\n");
    // The add above has to come first, since it creates this line. The 7 characters cover the name
    // and score with their separators, and the fields after them are left unchecked.
    EXPECT_EQ(Get(Port(), ReadPath("pipe")).body.substr(0, 7), "Ann|42|");
    // This code belongs to no board. The service must answer for it itself and not fall through to
    // the web folder.
    const HttpAnswer unknown = Get(Port(), "/lb/" + std::string(24, 'f') + "/pipe");
    EXPECT_EQ(unknown.status, 404u);
    EXPECT_EQ(unknown.body, "unknown board\n");
    EXPECT_EQ(FieldOf(unknown, "cache-control"), "no-store") << "the service's answers keep their own headers";
    EXPECT_EQ(Get(Port(), "/index.html").status, 200u);
}

TEST_F(WebFolder, files_above_the_size_cap_are_refused_and_logged) {
    // The cap is inclusive: 1001 bytes is one too many, while exactly 1000 is still served. It has
    // to be set before Port() starts the server.
    settings_.maxWebFileBytes = 1000;
    WriteFile("swerve.data", std::string(1001, 'd'));
    WriteFile("small.data", std::string(1000, 's'));
    EXPECT_EQ(Get(Port(), "/swerve.data").status, 404u);
    // server_ is used directly, which works only because the Port() call above has created it.
    EXPECT_TRUE(server_->LogContains("swerve.data: larger than 1000 bytes")) << server_->LogLines().back();
    EXPECT_EQ(Get(Port(), "/small.data").body.size(), 1000u);
}

TEST_F(WebFolder, a_web_folder_that_is_not_a_folder_stops_the_server_from_starting) {
    settings_.webFolder = (folder_.Path() / "missing").string();
    // A missing path and an ordinary file must both fail with runtime_error. The board choice
    // throws invalid_argument, which is not derived from it, so the two kinds of failure can't be
    // mistaken for each other.
    EXPECT_THROW(LeaderboardServer server(settings_, [](std::string_view) {}), std::runtime_error);
    settings_.webFolder = (Web() / "index.html").string();
    EXPECT_THROW(LeaderboardServer server(settings_, [](std::string_view) {}), std::runtime_error);
}

TEST(WithoutWebFolder, a_file_path_is_not_found_as_before) {
    TempFolder folder;
    // An index.html does lie beside the database, but no web folder is set, so it must not be
    // served. For the same reason the server makes no leaderboard.json.
    std::ofstream(folder / "index.html") << "<html>";
    ServerUnderTest server(TestSettings("sqlite:" + folder / "lb.db"));
    for (const char* path : {"/", "/index.html", "/leaderboard.json"}) {
        const HttpAnswer answer = Get(server.Port(), path);
        EXPECT_EQ(answer.status, 404u) << path;
        EXPECT_EQ(answer.body, "no such path (boards live under /lb/<code>/)\n") << path;
    }
}

}  // namespace
}  // namespace lb::test
