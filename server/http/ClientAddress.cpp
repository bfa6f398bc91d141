/*
 * Finds the client address behind a chain of proxies. The constructor parses the proxy list once,
 * and Resolve walks the forwarded field from right to left for as long as the current hop is on
 * that list. Both the list and the hops are reduced to plain IPv4 where possible, so that they
 * compare equal.
 */
#include "server/http/ClientAddress.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace lb {
namespace {

constexpr std::size_t kMaxHops = 32;  // a longer chain is not a proxy set-up anyone runs

// An IPv4 client seen through an IPv6 socket is still the IPv4 client.
boost::asio::ip::address Plain(const boost::asio::ip::address& address) {
    // Addresses of different families never compare equal, so a proxy listed in IPv4 form would
    // not match its mapped IPv6 form without this.
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6());
    }
    return address;
}

std::optional<boost::asio::ip::address> ParseAddress(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(std::string(text), error);
    if (error) return std::nullopt;
    return Plain(address);
}

}  // namespace

ClientAddressResolver::ClientAddressResolver(const std::vector<std::string>& trustedProxies) {
    for (const std::string& text : trustedProxies) {
        const auto address = ParseAddress(text);
        if (!address) {
            throw std::invalid_argument("trusted proxy \"" + text +
                                        "\" is not an IPv4 or IPv6 address (name each proxy by its address)");
        }
        trusted_.push_back(*address);
    }
}

bool ClientAddressResolver::IsTrusted(const boost::asio::ip::address& address) const {
    return std::find(trusted_.begin(), trusted_.end(), address) != trusted_.end();
}

std::string ClientAddressResolver::Resolve(const boost::asio::ip::address& peer,
                                           std::string_view forwardedFor) const {
    boost::asio::ip::address hop = Plain(peer);
    std::size_t end = forwardedFor.size();
    // With peer P1 and the field "C, P2", where P1 and P2 are trusted, the first pass reads P2 and
    // sets end to 1, the second reads C and sets end to npos, and C is returned.
    for (std::size_t hops = 0; hops < kMaxHops && IsTrusted(hop) && end != std::string_view::npos; ++hops) {
        // At end 0, end - 1 would wrap round and search the whole field again.
        const std::size_t comma = end == 0 ? std::string_view::npos : forwardedFor.rfind(',', end - 1);
        const std::size_t begin = comma == std::string_view::npos ? 0 : comma + 1;
        const auto previous = ParseAddress(forwardedFor.substr(begin, end - begin));
        if (!previous) break;
        hop = *previous;
        end = comma;
    }
    return hop.to_string();
}

}  // namespace lb
