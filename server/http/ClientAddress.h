#pragma once
// The address a request is counted (write rate limit) and logged under. Behind a reverse proxy
// every connection comes from the proxy, so every player would share one write budget; a proxy
// named in the settings reports the client in X-Forwarded-For instead. The field is believed only
// from those addresses (anyone else could write it), and read from the right: each trusted hop
// passes on the address before it, and the first untrusted one is the client. A malformed entry
// stops the walk at the hop that sent it.
//
//   lb::ClientAddressResolver clients(settings.trustedProxies);   // throws on a bad address
//   std::string who = clients.Resolve(peer, request["X-Forwarded-For"]);

#include <boost/asio/ip/address.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

class ClientAddressResolver {
public:
    // Each entry an IPv4 or IPv6 address; throws std::invalid_argument naming a bad one.
    explicit ClientAddressResolver(const std::vector<std::string>& trustedProxies);

    // `forwardedFor`: the X-Forwarded-For fields joined by commas (empty when none).
    std::string Resolve(const boost::asio::ip::address& peer, std::string_view forwardedFor) const;

private:
    bool IsTrusted(const boost::asio::ip::address& address) const;

    std::vector<boost::asio::ip::address> trusted_;
};

}  // namespace lb
