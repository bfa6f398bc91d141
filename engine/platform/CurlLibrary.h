#pragma once
// libcurl, loaded when the first HTTP request is made instead of when the game starts: with TLS,
// Kerberos, LDAP and name handling it brings about 25 shared libraries nothing else of the game
// loads, and the game speaks HTTP only for the leaderboard, well after its first frame.
// HttpTransfers (desktop) starts the load off the frame at its first request and makes every
// curl call through the table.
//
//   if (const CurlLibrary* curl = CurlLibrary::Load(&error)) curl->easy_init();   // blocks
//   CurlLibrary::Get()->easy_cleanup(handle);           // once Load has succeeded
//
// curl.h still gives the types and constants. Load also runs curl_global_init, once for the
// process (never torn down: several engines, tests' included, may use it in turn).

#include <curl/curl.h>

#include <string>

namespace engine {

struct CurlLibrary {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_strerror) multi_strerror;
    decltype(&::curl_url) url;
    decltype(&::curl_url_set) url_set;
    decltype(&::curl_url_get) url_get;
    decltype(&::curl_url_cleanup) url_cleanup;
    decltype(&::curl_free) free;

    static constexpr const char* kFileName = "libcurl.so.4";

    // Loads libcurl once (any thread; later calls return the same table; a failure is not
    // retried). nullptr, with *error saying why, when it, one of its functions or its global
    // set-up is missing.
    static const CurlLibrary* Load(std::string* error);
    static const CurlLibrary* Get();  // the loaded table, or nullptr before a successful Load

    // Fills `into` from the shared library `fileName`, which stays loaded; false, with *error
    // naming the file or the missing function, when that fails. Load's work, without the
    // global set-up.
    static bool LoadFrom(const char* fileName, CurlLibrary& into, std::string* error);
};

}  // namespace engine
