#pragma once
// Turns the path of a request for one of the game's files into a path relative to the web folder,
// or refuses it. The check is on the text alone; the file system check (real path inside the
// folder, regular file) is SiteFiles' job.
//
//   auto relative = lb::SiteRelativePath("/icons/icon%2D192.png");  // "icons/icon-192.png"
//   lb::SiteRelativePath("/");             // "index.html"
//   lb::SiteRelativePath("/%2e%2e/x");     // nullopt
//
// The query is dropped, percent escapes are decoded exactly once ("+" stays a plus sign: it is a
// path, not a form), and the decoded path is refused when it holds a NUL or other control byte,
// a backslash, an empty segment ("//", a trailing "/"), or a segment that starts with a dot
// ("." and ".." climb; dot files such as .git are never part of a build).

#include <optional>
#include <string>
#include <string_view>

namespace lb {

std::optional<std::string> SiteRelativePath(std::string_view target);  // nullopt: refuse (404)

}  // namespace lb
