#include "engine/platform/HttpLogLabel.h"

#include <curl/curl.h>

#include <memory>

namespace engine {

std::string HostOnlyLabel(std::string_view url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
    if (!parsed) return "an unreadable address";
    const std::string text(url);
    if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return "an unreadable address";
    auto part = [&parsed](CURLUPart which) {
        char* value = nullptr;
        std::string out;
        if (curl_url_get(parsed.get(), which, &value, 0) == CURLUE_OK && value != nullptr) out = value;
        curl_free(value);
        return out;
    };
    std::string label = part(CURLUPART_SCHEME) + "://" + part(CURLUPART_HOST);
    if (const std::string port = part(CURLUPART_PORT); !port.empty()) label += ":" + port;
    return label;
}

}  // namespace engine
