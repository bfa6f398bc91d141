#include "tests/server/support/HttpTestClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <poll.h>

namespace lb::test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

HttpAnswer ToAnswer(const http::response<http::string_body>& response) {
    HttpAnswer answer;
    answer.status = response.result_int();
    answer.body = response.body();
    for (const auto& field : response) {
        std::string name(field.name_string());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Lower-casing lets a test look up "etag" however the server spelt it. When a field is
        // repeated, the last value wins.
        answer.fields[name] = std::string(field.value());
    }
    return answer;
}

tcp::endpoint Loopback(std::uint16_t port) { return {net::ip::make_address("127.0.0.1"), port}; }

}  // namespace

HttpAnswer Get(std::uint16_t port, const std::string& target) {
    try {
        HttpConnection connection(port);
        return connection.Get(target);
    } catch (const std::exception&) {
        return {};
    }
}

HttpAnswer Request(std::uint16_t port, const std::string& method, const std::string& target,
                   const std::map<std::string, std::string>& fields) {
    try {
        net::io_context io;
        tcp::socket socket(io);
        socket.connect(Loopback(port));
        http::request<http::empty_body> request{http::string_to_verb(method), target, 11};
        // string_to_verb yields unknown for a method Beast does not list; setting the text sends
        // such a method as given.
        if (request.method() == http::verb::unknown) request.method_string(method);
        request.set(http::field::host, "127.0.0.1");
        // set replaces a field of the same name, so a caller's Host overrides the default above.
        for (const auto& [name, value] : fields) request.set(name, value);
        beast::error_code error;
        http::write(socket, request, error);
        if (error) return {};
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        // 256 << 20 is 256 MiB, well above Beast's default limit, so large answers are not
        // refused.
        parser.body_limit(256u << 20);
        parser.skip(request.method() == http::verb::head);  // a HEAD answer announces a body it does not send
        http::read(socket, buffer, parser, error);
        if (error) return {};
        return ToAnswer(parser.get());
    } catch (const std::exception&) {
        return {};
    }
}

HttpConnection::HttpConnection(std::uint16_t port) : socket_(io_) { socket_.connect(Loopback(port)); }

HttpAnswer HttpConnection::Get(const std::string& target) {
    http::request<http::empty_body> request{http::verb::get, target, 11};
    request.set(http::field::host, "127.0.0.1");
    beast::error_code error;
    // A failed write or read gives status 0 rather than an exception, for instance when the server
    // has closed the kept-alive connection between two calls.
    http::write(socket_, request, error);
    if (error) return {};
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket_, buffer, response, error);
    if (error) return {};
    return ToAnswer(response);
}

std::string SendRaw(std::uint16_t port, const std::string& bytes, double timeoutSeconds) {
    net::io_context io;
    tcp::socket socket(io);
    beast::error_code error;
    socket.connect(Loopback(port), error);
    if (error) return {};
    net::write(socket, net::buffer(bytes), error);
    std::string received;
    // read_some has no time limit of its own, so poll on the raw descriptor waits first, in slices
    // of 50 ms, and the deadline is checked between slices.
    const int fd = socket.native_handle();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd wanted{fd, POLLIN, 0};
        if (poll(&wanted, 1, 50) <= 0) continue;
        char chunk[4096];
        const std::size_t got = socket.read_some(net::buffer(chunk), error);
        // The server's close arrives as an error too; what was received before it is still
        // returned.
        if (error) break;
        received.append(chunk, got);
    }
    return received;
}

}  // namespace lb::test
