#pragma once
// Escaping of a text for one segment of an address, as the leaderboard and the share links
// send it: UTF-8 bytes; a space becomes "+"; control bytes, bytes above 0x7E and the
// characters @ & ; : < > = ? " ' / \ ! # % + $ , { } | ^ [ ] ` become "%" and two lower-case
// hex digits; letters, digits and - _ . ~ * ( ) are copied.
//
//   UrlEscape("Ann Lee") == "Ann+Lee";  UrlEscape("a/b") == "a%2fb";  UrlEscape("Zoë") == "Zo%c3%ab"

#include <string>
#include <string_view>

namespace VantryGames {

std::string UrlEscape(std::string_view utf8Text);

}  // namespace VantryGames
