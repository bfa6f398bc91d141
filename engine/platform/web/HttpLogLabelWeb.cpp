// HostOnlyLabel in the browser, on the browser's own URL parser. It agrees with the desktop's
// (curl's) on scheme, host and port, except that it writes the host in lower case and leaves out
// a port that is the scheme's default; user names, passwords, paths and queries never show.

#include "engine/platform/HttpLogLabel.h"

#include <emscripten.h>

#include <algorithm>

// Writes the label of `text` into `out` (at most outBytes, NUL included) and returns its length
// in bytes without the NUL, so a caller whose buffer was too small can ask again.
EM_JS(int, swerve_host_only_label, (const char* text, char* out, int outBytes), {
    var label;
    try {
        var url = new URL(UTF8ToString(text));
        label = url.protocol + '//' + url.host;
    } catch (e) {
        label = 'an unreadable address';
    }
    stringToUTF8(label, out, outBytes);
    return lengthBytesUTF8(label);
});

namespace engine {

std::string HostOnlyLabel(std::string_view url) {
    const std::string text(url);
    std::string label(64, '\0');  // room for the NUL too; most labels fit
    int length = swerve_host_only_label(text.c_str(), label.data(), static_cast<int>(label.size()));
    if (length >= static_cast<int>(label.size())) {
        label.assign(static_cast<std::size_t>(length) + 1, '\0');
        length = swerve_host_only_label(text.c_str(), label.data(), static_cast<int>(label.size()));
    }
    label.resize(static_cast<std::size_t>(std::max(length, 0)));
    return label;
}

}  // namespace engine
