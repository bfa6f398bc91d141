#pragma once
// One client connection: reads requests one after another (keep-alive and pipelining), answers
// each through the service (with --web, paths outside the service's from the web folder), and
// cuts the connection off when the client is too slow (idle and header time-outs) or sends too
// much (header and request-line caps). The service's answers allow any origin to read them, and
// a preflight OPTIONS on its paths is answered 204.

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <optional>
#include <string>

#include "server/http/HttpContext.h"
#include "server/static/StaticSite.h"

namespace lb {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(boost::asio::ip::tcp::socket&& socket, HttpContext& context);
    ~HttpSession();
    void Start();

private:
    void WaitForRequest();
    void OnFirstBytes(boost::beast::error_code error, std::size_t bytes);
    void ReadRequest();
    void OnRequest(boost::beast::error_code error, std::size_t bytes);
    void RefuseAndClose(unsigned status, std::string reason);
    // `fields` are added to the answer, replacing any of the same name (Cache-Control).
    void Send(const ServiceReply& reply, bool keepAlive, const HeaderFields& fields = {});
    void OnSent(bool keepAlive, boost::beast::error_code error, std::size_t bytes);
    void Close();

    HttpContext& context_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> parser_;
    boost::beast::http::response<boost::beast::http::span_body<const char>> response_;
    std::shared_ptr<const std::string> responseBody_;  // keeps the span of response_ alive
    std::optional<boost::asio::ip::address> peerAddress_;  // the connection's, when known
    std::string peerText_;                                  // the same as text, or "unknown"
    std::string clientAddress_;  // the current request's (X-Forwarded-For from a trusted proxy)
    bool requestInFlight_ = false;
};

}  // namespace lb
