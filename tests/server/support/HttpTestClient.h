#pragma once
// A plain blocking HTTP/1.1 client for the server's tests: one request per call on a fresh
// connection, or several GETs on one kept-alive connection.

#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <map>
#include <string>

namespace lb::test {

struct HttpAnswer {
    unsigned status = 0;  // 0: no answer (connection refused or closed)
    std::string body;
    std::map<std::string, std::string> fields;  // header fields by lower-case name
};

HttpAnswer Get(std::uint16_t port, const std::string& target);

// Any method with extra header fields (Accept-Encoding, If-None-Match, ...); for HEAD the answer's
// body is empty and its fields carry the Content-Length a GET would have.
HttpAnswer Request(std::uint16_t port, const std::string& method, const std::string& target,
                   const std::map<std::string, std::string>& fields = {});

// A kept-alive connection: answers come back in request order.
class HttpConnection {
public:
    explicit HttpConnection(std::uint16_t port);
    HttpAnswer Get(const std::string& target);

private:
    boost::asio::io_context io_;
    boost::asio::ip::tcp::socket socket_;
    std::string buffered_;
};

// Connects, sends raw bytes, and reads until the server closes or `timeoutSeconds` pass.
std::string SendRaw(std::uint16_t port, const std::string& bytes, double timeoutSeconds = 5);

}  // namespace lb::test
