#pragma once
// What the server says about a file of the browser game from its name alone: its media type
// and whether gzip shrinks it (text and WebAssembly do; PNG and icons are compressed already).
//
//   const lb::FileTraits& traits = lb::TraitsOfFile("swerve.wasm");
//   traits.contentType;   // "application/wasm"

#include <string_view>

namespace lb {

struct FileTraits {
    const char* contentType;   // the Content-Type field
    bool isCompressible;       // worth gzip on the fly
};

const FileTraits& TraitsOfFile(std::string_view fileName);  // by extension; unknown: octet-stream

}  // namespace lb
