#pragma once
// Accepts connections and starts a session for each, each on its own strand. Past the
// connection cap a new connection is closed at once; when the process is out of file
// descriptors it waits a little instead of spinning.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>

#include "server/http/HttpContext.h"

namespace lb {

class HttpListener : public std::enable_shared_from_this<HttpListener> {
public:
    // Binds and listens; throws boost::system::system_error when the address is taken.
    HttpListener(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint,
                 HttpContext& context);
    void Start();
    void Stop();  // closes the listening socket; sessions go on
    std::uint16_t Port() const { return port_; }

private:
    void Accept();
    void OnAccept(boost::system::error_code error, boost::asio::ip::tcp::socket socket);

    boost::asio::io_context& io_;
    HttpContext& context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer backoff_;
    std::uint16_t port_ = 0;
};

}  // namespace lb
