#pragma once
// Compresses bytes into a gzip stream (RFC 1952) with zlib, for answers sent with
// Content-Encoding: gzip when no precompressed FILE.gz sits beside a file.
//
//   std::string packed = lb::GzipCompress(fileBytes);

#include <string>
#include <string_view>

namespace lb {

// Best compression: the result is kept in memory and sent many times. Throws std::runtime_error
// only when zlib itself fails (out of memory).
std::string GzipCompress(std::string_view bytes);

}  // namespace lb
