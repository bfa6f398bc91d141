/*
 * Runs zlib's deflate over the input in one loop, with a string that grows as the output buffer.
 * Each round hands zlib the unread input and the unused room, then advances both positions by what
 * was really used. The stream is released on the failure path inside the loop as well as at the
 * end.
 */
#include "server/static/Gzip.h"

#include <limits>
#include <stdexcept>
#include <zlib.h>

namespace lb {
namespace {

constexpr int kGzipWindowBits = 15 + 16;  // 15: the largest window; +16: a gzip header and trailer
constexpr int kMemoryLevel = 8;           // zlib's default

// zlib counts in uInt: feed a large input in pieces that fit.
constexpr std::size_t kMaxPieceBytes = std::numeric_limits<uInt>::max() / 2;

}  // namespace

std::string GzipCompress(std::string_view bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("gzip: zlib could not start a stream (out of memory?)");
    }
    std::string packed;
    // The bound covers at most one piece, so it is a first size, not a limit; the loop doubles the
    // buffer when room runs short.
    packed.resize(deflateBound(&stream, static_cast<uLong>(std::min(bytes.size(), kMaxPieceBytes))) + 64);
    std::size_t written = 0;
    std::size_t consumed = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        const std::size_t piece = std::min(bytes.size() - consumed, kMaxPieceBytes);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + consumed));
        stream.avail_in = static_cast<uInt>(piece);
        const bool isLastPiece = consumed + piece == bytes.size();
        if (packed.size() - written < 1024) packed.resize(packed.size() * 2);
        const std::size_t room = std::min(packed.size() - written, kMaxPieceBytes);
        stream.next_out = reinterpret_cast<Bytef*>(packed.data() + written);
        stream.avail_out = static_cast<uInt>(room);
        // Z_FINISH is given only once the rest of the input fits in this call, and repeated until
        // Z_STREAM_END. Empty input takes this path at once and still yields a complete gzip
        // stream.
        status = deflate(&stream, isLastPiece ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_ERROR) {
            deflateEnd(&stream);
            throw std::runtime_error("gzip: zlib failed while compressing");
        }
        consumed += piece - stream.avail_in;
        written += room - stream.avail_out;
    }
    deflateEnd(&stream);
    packed.resize(written);
    return packed;
}

}  // namespace lb
