#include "server/http/HttpSession.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/range/iterator_range.hpp>
#include <chrono>

namespace lb {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {

std::chrono::steady_clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The service's routes may be called from a page of any origin: the browser game served
// elsewhere, or a studio's own page. Nothing is secret per origin (the write code ships inside
// every copy of a game), and no cookies are used, so any origin may read the answers.
const HeaderFields& CrossOriginFields() {
    static const HeaderFields fields{{"Access-Control-Allow-Origin", "*"}};
    return fields;
}

// A preflight's answer: the methods served and whatever header fields the page asked to send.
HeaderFields PreflightFields(std::string_view requestedHeaders) {
    HeaderFields fields = CrossOriginFields();
    fields.emplace_back("Access-Control-Allow-Methods", "GET, HEAD, OPTIONS");
    if (!requestedHeaders.empty()) fields.emplace_back("Access-Control-Allow-Headers", std::string(requestedHeaders));
    fields.emplace_back("Access-Control-Max-Age", "86400");
    return fields;
}

}  // namespace

HttpSession::HttpSession(net::ip::tcp::socket&& socket, HttpContext& context)
    : context_(context),
      stream_(std::move(socket)),
      // Room for a full header plus some pipelined bytes; the parser's own cap fires first.
      buffer_(context.settings.maxHeaderBytes * 2 + 4096) {
    ++context_.openConnections;
    beast::error_code ignored;
    const auto remote = stream_.socket().remote_endpoint(ignored);
    if (!ignored) peerAddress_ = remote.address();
    peerText_ = peerAddress_ ? peerAddress_->to_string() : "unknown";
    clientAddress_ = peerText_;
}

HttpSession::~HttpSession() {
    if (requestInFlight_) --context_.requestsInFlight;
    --context_.openConnections;
}

void HttpSession::Start() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->WaitForRequest(); });
}

void HttpSession::WaitForRequest() {
    if (buffer_.size() > 0) return ReadRequest();  // a pipelined request is already here
    stream_.expires_after(Seconds(context_.settings.idleTimeoutSeconds));
    stream_.async_read_some(buffer_.prepare(2048),
                            beast::bind_front_handler(&HttpSession::OnFirstBytes, shared_from_this()));
}

void HttpSession::OnFirstBytes(beast::error_code error, std::size_t bytes) {
    if (error) return Close();  // idle time-out, or the client went away
    buffer_.commit(bytes);
    ReadRequest();
}

void HttpSession::ReadRequest() {
    clientAddress_ = peerText_;  // until this request's header names another
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(context_.settings.maxHeaderBytes));
    parser_->body_limit(0);  // every request of this service is a GET without a body
    // The header time-out runs from the first byte: a client trickling its request is cut off.
    stream_.expires_after(Seconds(context_.settings.headerTimeoutSeconds));
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&HttpSession::OnRequest, shared_from_this()));
}

void HttpSession::OnRequest(beast::error_code error, std::size_t) {
    if (error == http::error::end_of_stream) return Close();
    if (error == beast::error::timeout) {
        if (auto line = context_.headerTimeOutCuts.Record(clientAddress_, CutOffSummary::Clock::now())) {
            context_.log(*line);
        }
        return Close();
    }
    if (error == http::error::header_limit || error == http::error::buffer_overflow) {
        // The parser consumes whole lines as it goes, so what is left starts either with the
        // request line (method, space, path: it overflowed) or with a header field (name, colon).
        const std::string_view left(static_cast<const char*>(buffer_.data().data()), buffer_.size());
        const std::size_t firstSpace = left.find(' ');
        const std::size_t firstColon = left.find(':');
        if (firstSpace < firstColon) return RefuseAndClose(414, "request line too long");
        return RefuseAndClose(431, "request header too large (at most " +
                                       std::to_string(context_.settings.maxHeaderBytes) + " bytes)");
    }
    if (error == http::error::body_limit || error == http::error::unexpected_body) {
        return RefuseAndClose(413, "requests of this service carry no body");
    }
    if (error) {
        if (error == net::error::operation_aborted || error == net::error::eof ||
            error == net::error::connection_reset) {
            return Close();
        }
        return RefuseAndClose(400, "malformed HTTP request");
    }

    const auto& request = parser_->get();
    const bool keepAlive = request.keep_alive();
    const std::string_view target(request.target().data(), request.target().size());
    const bool isServiceTarget = IsServiceTarget(target);
    if (context_.clientAddresses && peerAddress_) {
        std::string forwardedFor;  // several fields read as one list, in order
        const auto fields = request.equal_range("X-Forwarded-For");
        for (const auto& field : boost::make_iterator_range(fields.first, fields.second)) {
            if (!forwardedFor.empty()) forwardedFor += ',';
            forwardedFor.append(field.value().data(), field.value().size());
        }
        clientAddress_ = context_.clientAddresses->Resolve(*peerAddress_, forwardedFor);
    }
    if (request.method() == http::verb::options && isServiceTarget &&
        target.size() <= context_.settings.maxTargetBytes) {
        const auto asked = request[http::field::access_control_request_headers];
        static const auto noBody = std::make_shared<const std::string>();
        return Send(ServiceReply{204, "text/plain; charset=utf-8", noBody}, keepAlive,
                    PreflightFields(std::string_view(asked.data(), asked.size())));
    }
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
        return RefuseAndClose(405, "only GET and HEAD are served");
    }
    if (target.size() > context_.settings.maxTargetBytes) {
        return RefuseAndClose(414, "request line too long");
    }
    stream_.expires_never();  // a write may wait for its commit; the answer has its own time-out
    requestInFlight_ = true;
    ++context_.requestsInFlight;
    if (context_.site && !isServiceTarget) {
        const auto field = [&](http::field name) {
            const auto value = request[name];
            return std::string_view(value.data(), value.size());
        };
        const StaticAnswer answer = context_.site->Answer(StaticRequest{
            target, field(http::field::accept_encoding), field(http::field::if_none_match),
            field(http::field::if_modified_since)});
        return Send(answer.reply, keepAlive, answer.fields);
    }
    context_.service.Handle(
        target, clientAddress_,
        [self = shared_from_this(), keepAlive, isServiceTarget](ServiceReply reply) {
            // May run on the writer thread: hop back onto this connection's strand.
            net::post(self->stream_.get_executor(), [self, keepAlive, isServiceTarget, reply = std::move(reply)] {
                static const HeaderFields kNoFields;
                self->Send(reply, keepAlive, isServiceTarget ? CrossOriginFields() : kNoFields);  // no copy
            });
        });
}

void HttpSession::RefuseAndClose(unsigned status, std::string reason) {
    Send(MakeTextReply(status, std::move(reason)), false);
}

void HttpSession::Send(const ServiceReply& reply, bool keepAlive, const HeaderFields& fields) {
    if (reply.isRefusal()) {
        context_.log("swerve-lb: refused " + std::to_string(reply.status) + " from " + clientAddress_ +
                     ": " + FirstLine(*reply.body));
    }
    const bool isHead = parser_ && parser_->is_header_done() && parser_->get().method() == http::verb::head;
    keepAlive = keepAlive && !context_.stopping;
    responseBody_ = reply.body;
    response_ = {};
    response_.result(reply.status);
    response_.version(11);
    const bool hasNoBody = reply.status == 304 || reply.status == 204;  // and so no type or length
    if (!hasNoBody) response_.set(http::field::content_type, reply.contentType);
    response_.set(http::field::cache_control, "no-store");
    if (reply.status == 429) response_.set(http::field::retry_after, "1");
    if (reply.status == 405) response_.set(http::field::allow, "GET, HEAD");
    for (const auto& [name, value] : fields) response_.set(name, value);
    if (hasNoBody) {
        response_.body() = {};
    } else if (isHead) {
        response_.content_length(responseBody_->size());
    } else {
        response_.body() = http::span_body<const char>::value_type(responseBody_->data(), responseBody_->size());
        response_.prepare_payload();
    }
    response_.keep_alive(keepAlive);
    stream_.expires_after(Seconds(context_.settings.writeTimeoutSeconds));
    http::async_write(stream_, response_,
                      beast::bind_front_handler(&HttpSession::OnSent, shared_from_this(), keepAlive));
}

void HttpSession::OnSent(bool keepAlive, beast::error_code error, std::size_t) {
    if (requestInFlight_) {
        requestInFlight_ = false;
        --context_.requestsInFlight;
    }
    if (error || !keepAlive) return Close();
    WaitForRequest();
}

void HttpSession::Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    stream_.close();
}

}  // namespace lb
