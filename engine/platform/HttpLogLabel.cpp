#include "engine/platform/HttpLogLabel.h"

#include <memory>

#include "engine/platform/CurlLibrary.h"

namespace engine {

// Loads libcurl when it is not there yet; HttpRequest asks only once a log line needs the label,
// by when its transfer has loaded it.
std::string HostOnlyLabel(std::string_view url) {
    const CurlLibrary* curl = CurlLibrary::Load(nullptr);
    if (curl == nullptr) return "an unreadable address";
    std::unique_ptr<CURLU, decltype(curl->url_cleanup)> parsed(curl->url(), curl->url_cleanup);
    if (!parsed) return "an unreadable address";
    const std::string text(url);
    if (curl->url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return "an unreadable address";
    auto part = [&](CURLUPart which) {
        char* value = nullptr;
        std::string out;
        if (curl->url_get(parsed.get(), which, &value, 0) == CURLUE_OK && value != nullptr) out = value;
        curl->free(value);
        return out;
    };
    std::string label = part(CURLUPART_SCHEME) + "://" + part(CURLUPART_HOST);
    if (const std::string port = part(CURLUPART_PORT); !port.empty()) label += ":" + port;
    return label;
}

}  // namespace engine
