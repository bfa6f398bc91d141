#include "server/http/ClientAddress.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

TEST(ClientAddress, forwarded_for_is_believed_only_from_named_proxies_and_read_from_the_right) {
    const ClientAddressResolver clients({"10.0.0.1", "10.0.0.2", "::1"});
    struct Case {
        const char* peer;
        const char* forwardedFor;
        const char* client;
    };
    const Case cases[] = {
        {"203.0.113.9", "198.51.100.1", "203.0.113.9"},  // not a proxy: its field is ignored
        {"10.0.0.1", "", "10.0.0.1"},                    // a proxy that names nobody
        {"10.0.0.1", "198.51.100.1", "198.51.100.1"},
        {"10.0.0.1", " 198.51.100.1 ", "198.51.100.1"},
        {"10.0.0.1", "1.1.1.1, 198.51.100.1", "198.51.100.1"},  // the left one is the client's own claim
        {"10.0.0.1", "198.51.100.1, 10.0.0.2", "198.51.100.1"},  // through two proxies
        {"10.0.0.1", "10.0.0.2", "10.0.0.2"},                    // only proxies: the farthest
        {"10.0.0.1", "198.51.100.1, junk", "10.0.0.1"},          // malformed: stop at who sent it
        {"10.0.0.1", "198.51.100.1,", "10.0.0.1"},
        {"10.0.0.1", "2001:db8::5", "2001:db8::5"},
        {"::1", "198.51.100.1", "198.51.100.1"},
        {"::ffff:10.0.0.1", "198.51.100.1", "198.51.100.1"},  // an IPv4 proxy through an IPv6 socket
        {"10.0.0.1", "::ffff:198.51.100.1", "198.51.100.1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clients.Resolve(boost::asio::ip::make_address(c.peer), c.forwardedFor), c.client)
            << c.peer << " / " << c.forwardedFor;
    }
}

TEST(ClientAddress, without_named_proxies_the_connection_is_the_client) {
    const ClientAddressResolver clients({});
    EXPECT_EQ(clients.Resolve(boost::asio::ip::make_address("127.0.0.1"), "198.51.100.1"), "127.0.0.1");
}

TEST(ClientAddress, a_proxy_named_by_anything_but_an_address_is_refused) {
    EXPECT_THROW(ClientAddressResolver({"proxy.local"}), std::invalid_argument);
    EXPECT_THROW(ClientAddressResolver({"10.0.0.0/8"}), std::invalid_argument);
    EXPECT_THROW(ClientAddressResolver({""}), std::invalid_argument);
}

}  // namespace
}  // namespace lb
