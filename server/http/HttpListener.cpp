/*
 * Runs the accept loop of one listening socket: a finished accept hands its socket to a new
 * session or closes it, then the next accept begins. The acceptor and the back-off timer share one
 * strand, and Start and Stop dispatch onto it, so the loop needs no lock. Pending handlers hold a
 * shared_ptr to the listener, so one must already own it when Start or Stop is called.
 */
#include "server/http/HttpListener.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>

#include "server/http/HttpSession.h"

namespace lb {

namespace net = boost::asio;
namespace beast = boost::beast;

HttpListener::HttpListener(net::io_context& io, const net::ip::tcp::endpoint& endpoint,
                           HttpContext& context)
    : io_(io), context_(context), acceptor_(net::make_strand(io)), backoff_(acceptor_.get_executor()) {
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(net::socket_base::max_listen_connections);
    // Read back from the socket, since binding to port 0 lets the system choose the port.
    port_ = acceptor_.local_endpoint().port();
}

void HttpListener::Start() {
    net::dispatch(acceptor_.get_executor(), [self = shared_from_this()] { self->Accept(); });
}

void HttpListener::Stop() {
    net::dispatch(acceptor_.get_executor(), [self = shared_from_this()] {
        beast::error_code ignored;
        self->acceptor_.close(ignored);
        self->backoff_.cancel();
    });
}

void HttpListener::Accept() {
    acceptor_.async_accept(net::make_strand(io_),
                           beast::bind_front_handler(&HttpListener::OnAccept, shared_from_this()));
}

void HttpListener::OnAccept(boost::system::error_code error, net::ip::tcp::socket socket) {
    // Stop may close the acceptor while a completed accept is still queued; returning here ends
    // the loop.
    if (!acceptor_.is_open()) return;
    if (error) {
        if (error == net::error::no_descriptors || error == net::error::no_buffer_space) {
            context_.log("swerve-lb: out of file descriptors; raise the limit (ulimit -n) or lower --max-connections");
            backoff_.expires_after(std::chrono::milliseconds(50));
            backoff_.async_wait([self = shared_from_this()](beast::error_code waitError) {
                if (!waitError) self->Accept();
            });
            return;
        }
        return Accept();
    }
    // The session's constructor raises this count and its destructor lowers it.
    if (context_.openConnections >= context_.settings.maxConnections) {
        beast::error_code ignored;
        socket.close(ignored);
    } else {
        std::make_shared<HttpSession>(std::move(socket), context_)->Start();
    }
    Accept();
}

}  // namespace lb
