/*
 * Opens libcurl at run time and fills a table of its functions. Load does the work once under a
 * mutex, then publishes the table through an atomic pointer that Get reads without locking. A
 * failure is kept as text and handed to later callers instead of trying again, so Get stays null
 * from then on.
 */
#include "engine/platform/CurlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace engine {
namespace {

std::mutex loadMutex;
// Written only under loadMutex and before loaded points to it; after that it is only read. A
// failed load may leave it partly filled, but Get never hands it out then.
CurlLibrary table;
std::atomic<const CurlLibrary*> loaded{nullptr};
std::string loadError;  // set once, under loadMutex

template <class Function>
bool Find(void* library, const char* fileName, const char* name, Function& into, std::string* error) {
    // The pointer type is deduced from the table's field, and dlsym cannot check it, so each field
    // must match the C signature of the name looked up.
    into = reinterpret_cast<Function>(dlsym(library, name));
    if (into == nullptr && error != nullptr) *error = std::string(fileName) + " has no " + name;
    return into != nullptr;
}

}  // namespace

bool CurlLibrary::LoadFrom(const char* fileName, CurlLibrary& into, std::string* error) {
    // Kept loaded for the life of the process, like a linked library.
    void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // Read once into a variable, because dlerror clears its message when called.
        const char* why = dlerror();
        if (error != nullptr) *error = std::string("cannot load ") + fileName + ": " + (why != nullptr ? why : "not found");
        return false;
    }
    // The chain stops at the first missing name, so the error names that one and the fields after
    // it are not set.
    return Find(library, fileName, "curl_global_init", into.global_init, error) &&
           Find(library, fileName, "curl_easy_init", into.easy_init, error) &&
           Find(library, fileName, "curl_easy_setopt", into.easy_setopt, error) &&
           Find(library, fileName, "curl_easy_getinfo", into.easy_getinfo, error) &&
           Find(library, fileName, "curl_easy_cleanup", into.easy_cleanup, error) &&
           Find(library, fileName, "curl_easy_strerror", into.easy_strerror, error) &&
           Find(library, fileName, "curl_multi_init", into.multi_init, error) &&
           Find(library, fileName, "curl_multi_cleanup", into.multi_cleanup, error) &&
           Find(library, fileName, "curl_multi_add_handle", into.multi_add_handle, error) &&
           Find(library, fileName, "curl_multi_remove_handle", into.multi_remove_handle, error) &&
           Find(library, fileName, "curl_multi_perform", into.multi_perform, error) &&
           Find(library, fileName, "curl_multi_info_read", into.multi_info_read, error) &&
           Find(library, fileName, "curl_multi_strerror", into.multi_strerror, error) &&
           Find(library, fileName, "curl_url", into.url, error) && Find(library, fileName, "curl_url_set", into.url_set, error) &&
           Find(library, fileName, "curl_url_get", into.url_get, error) &&
           Find(library, fileName, "curl_url_cleanup", into.url_cleanup, error) &&
           Find(library, fileName, "curl_free", into.free, error);
}

// Acquire pairs with the release in Load: whoever sees the pointer also sees the filled table.
const CurlLibrary* CurlLibrary::Get() { return loaded.load(std::memory_order_acquire); }

const CurlLibrary* CurlLibrary::Load(std::string* error) {
    const std::lock_guard lock(loadMutex);
    // A thread that waited for the lock while another loaded leaves here, so curl_global_init is
    // not run twice.
    if (const CurlLibrary* done = Get()) return done;
    if (loadError.empty() && LoadFrom(kFileName, table, &loadError)) {
        if (const CURLcode result = table.global_init(CURL_GLOBAL_DEFAULT); result != CURLE_OK) {
            loadError = std::string("curl_global_init failed: ") + table.easy_strerror(result);
        } else {
            // Published only once curl_global_init has succeeded.
            loaded.store(&table, std::memory_order_release);
        }
    }
    // On success the caller's string is left untouched.
    if (Get() == nullptr && error != nullptr) *error = loadError;
    return Get();
}

}  // namespace engine
