// The browser's HTTP transfers, on emscripten_fetch (link with -sFETCH=1).
//
// The browser runs each fetch between frames and calls back from its event loop. A call-back
// only notes that its fetch ended, and how, on the list the next Poll reads; the answer (status,
// body) stays in the emscripten_fetch_t until Poll copies it into the request and closes the
// fetch. So nothing a routine can see changes between polls, as on the desktop.
//
// Closing a fetch that is still running needs care: emscripten_fetch_close reports an abort to
// onerror at once, then frees the fetch, but (in emscripten 3.1.6) leaves its XMLHttpRequest
// running, whose handlers later write into the freed fetch and call ours with it (ASan shows the
// write of readyState when the answer comes). Every fetch is therefore cut off from its
// XMLHttpRequest (handlers unset, request aborted, through emscripten's Fetch.xhrs, as 3.1.6's
// Fetch.js keeps it) before it is closed, and its userData is cleared so the abort report finds
// nothing to note. Only Remove, Poll and FailAll close fetches; call-backs never do.

#include "engine/platform/HttpTransfers.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Log.h"

// Whether `text` is an absolute http or https address, read by the URL parser the browser's
// request itself uses (so an address let through here never makes XMLHttpRequest.open throw):
// 0 = yes, 1 = unreadable, 2 = another scheme.
EM_JS(int, swerve_http_address_kind, (const char* text), {
    try {
        var protocol = new URL(UTF8ToString(text)).protocol;
        return protocol === 'http:' || protocol === 'https:' ? 0 : 2;
    } catch (e) {
        return 1;
    }
});

// How many holds keep the runtime from exiting. A fetch takes one at its start and gives it back
// when it reports its end, but only in builds that can exit the runtime (EXIT_RUNTIME, ASan).
EM_JS(int, swerve_runtime_hold_count, (), {
    return typeof runtimeKeepaliveCounter === 'number' ? runtimeKeepaliveCounter : 0;
});

// Cuts a fetch off from its XMLHttpRequest: no handler of it runs again and the transfer stops.
// `giveBackHold`: the fetch took a hold and will now never report its end, so it is given back here.
EM_JS(void, swerve_http_detach_request, (unsigned int fetchId, int giveBackHold), {
    var request = Fetch.xhrs[fetchId - 1];
    if (!request) return;
    request.onload = request.onerror = request.ontimeout = request.onprogress = request.onreadystatechange = null;
    if (request.readyState !== 4) request.abort();
    if (giveBackHold && typeof runtimeKeepalivePop === 'function') runtimeKeepalivePop();
});

namespace engine::detail {
namespace {

using EndedFetches = std::vector<emscripten_fetch_t*>;  // in the order they ended

enum class Ending { Answered, BodyOverCap, TimedOut };

// What a fetch's call-backs may touch (its userData); lives exactly as long as the fetch.
struct FetchWatch {
    EndedFetches* ended;
    std::size_t maxBodyBytes;
    double startMilliseconds;
    double timeoutMilliseconds;  // 0 = none
    bool holdsRuntime = false;   // took a hold on the runtime (swerve_runtime_hold_count)
    bool hasEnded = false;
    Ending ending = Ending::Answered;
};

EndedFetches& Ended(void* sharedHandle) { return *static_cast<EndedFetches*>(sharedHandle); }
emscripten_fetch_t* Fetch(void* transferHandle) { return static_cast<emscripten_fetch_t*>(transferHandle); }
FetchWatch* WatchOf(emscripten_fetch_t* fetch) { return static_cast<FetchWatch*>(fetch->userData); }

void NoteEnd(emscripten_fetch_t* fetch, FetchWatch& watch, Ending ending) {
    watch.hasEnded = true;
    watch.ending = ending;
    watch.ended->push_back(fetch);
}

// onsuccess and onerror: an answer of any status, or a failure with status 0.
void OnFetchEnded(emscripten_fetch_t* fetch) {
    FetchWatch* watch = WatchOf(fetch);
    if (watch == nullptr || watch->hasEnded) return;  // being closed, or already cut off
    swerve_http_detach_request(fetch->id, 0);
    // XMLHttpRequest says nothing to tell a time-out from a network error; its timer fires only
    // once the time-out has passed since the send, which was after startMilliseconds.
    const bool timedOut = fetch->status == 0 && watch->timeoutMilliseconds > 0 &&
                          emscripten_get_now() - watch->startMilliseconds >= watch->timeoutMilliseconds;
    NoteEnd(fetch, *watch,
            fetch->numBytes > watch->maxBodyBytes ? Ending::BodyOverCap
            : timedOut                             ? Ending::TimedOut
                                                   : Ending::Answered);
}

// Stops a body over the cap as soon as its declared length or the count received shows it,
// before the browser has it all in memory.
void OnFetchProgress(emscripten_fetch_t* fetch) {
    FetchWatch* watch = WatchOf(fetch);
    if (watch == nullptr || watch->hasEnded) return;
    if (fetch->totalBytes <= watch->maxBodyBytes && fetch->dataOffset + fetch->numBytes <= watch->maxBodyBytes) return;
    swerve_http_detach_request(fetch->id, watch->holdsRuntime);
    NoteEnd(fetch, *watch, Ending::BodyOverCap);
}

void CloseFetch(emscripten_fetch_t* fetch) {
    const std::unique_ptr<FetchWatch> watch(WatchOf(fetch));
    if (!watch->hasEnded) swerve_http_detach_request(fetch->id, watch->holdsRuntime);
    fetch->userData = nullptr;  // the abort that emscripten_fetch_close reports finds nothing
    emscripten_fetch_close(fetch);
}

}  // namespace

HttpTransfers::HttpTransfers() : sharedHandle_(new EndedFetches) {}

HttpTransfers::~HttpTransfers() {
    assert(inFlight_.empty() && "HttpTransfers: FailAll must run before destruction");
    delete &Ended(sharedHandle_);
}

bool HttpTransfers::Add(HttpRequest& request, const std::string& url, long /*connectTimeoutMilliseconds*/,
                        long totalTimeoutMilliseconds, long /*maxRedirects*/) {
    switch (swerve_http_address_kind(url.c_str())) {
        case 0: break;
        case 2:
            request.Finish(true, 0, "http: only http and https addresses are fetched");
            return false;
        default:
            request.Finish(true, 0, "http: an unreadable address (give an absolute http or https address)");
            return false;
    }
    const long timeoutMilliseconds = std::max(0L, totalTimeoutMilliseconds);  // 0 = none, as for curl
    auto watch = std::make_unique<FetchWatch>(FetchWatch{&Ended(sharedHandle_), request.maxBodyBytes_,
                                                         emscripten_get_now(), double(timeoutMilliseconds)});
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, "GET");
    // Into memory only: REPLACE skips the look-up in the IndexedDB cache, and without
    // PERSIST_FILE nothing is written to it.
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attributes.timeoutMSecs = static_cast<unsigned long>(timeoutMilliseconds);
    attributes.userData = watch.get();
    attributes.onsuccess = &OnFetchEnded;
    attributes.onerror = &OnFetchEnded;
    attributes.onprogress = &OnFetchProgress;
    const int holdsBefore = swerve_runtime_hold_count();
    emscripten_fetch_t* fetch = emscripten_fetch(&attributes, url.c_str());  // may end at once (noted)
    if (fetch == nullptr) {
        request.Finish(true, 0, "http: could not start a fetch (out of memory)");
        return false;
    }
    watch->holdsRuntime = !watch->hasEnded && swerve_runtime_hold_count() > holdsBefore;
    watch.release();  // the fetch's now; CloseFetch frees it
    request.transferHandle_ = fetch;
    inFlight_.emplace(fetch, &request);
    return true;
}

void HttpTransfers::Remove(HttpRequest& request) {
    if (inFlight_.erase(request.transferHandle_) == 0) return;
    std::erase(Ended(sharedHandle_), Fetch(request.transferHandle_));
    CloseFetch(Fetch(request.transferHandle_));
    request.transferHandle_ = nullptr;
}

void HttpTransfers::Poll() {
    EndedFetches& ended = Ended(sharedHandle_);
    // No call-back runs while this walks the list: the browser calls back only between frames,
    // and the fetches closed here report their close to a cleared userData.
    for (emscripten_fetch_t* fetch : ended) Complete(fetch, static_cast<int>(WatchOf(fetch)->ending));
    ended.clear();
}

void HttpTransfers::Complete(void* transferHandle, int backEndResult) {
    const auto found = inFlight_.find(transferHandle);
    assert(found != inFlight_.end() && "HttpTransfers: an ended fetch is in flight until polled or removed");
    HttpRequest& request = *found->second;
    inFlight_.erase(found);

    emscripten_fetch_t* fetch = Fetch(transferHandle);
    const long status = fetch->status;
    switch (static_cast<Ending>(backEndResult)) {
        case Ending::BodyOverCap:
            request.body_.clear();
            request.Finish(true, status,
                           "http: the response body is over the cap of " + std::to_string(request.maxBodyBytes_) +
                               " bytes (raise HttpSettings::maxBodyBytes if it should fit)");
            break;
        case Ending::TimedOut:
            request.Finish(true, 0,
                           "http: the request timed out (raise HttpSettings::totalTimeoutMilliseconds if it "
                           "should have finished)");
            break;
        case Ending::Answered:
            if (status == 0) {
                // statusText says nothing here: empty, or left over from the headers of an
                // answer that was cut short.
                request.Finish(true, 0,
                               "http: the request failed (network error, refused connection, or blocked by the "
                               "browser)");
                break;
            }
            if (fetch->data != nullptr && fetch->numBytes > 0) {
                request.body_.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
            }
            if (status >= 400) {
                request.Finish(false, status, "HTTP " + std::to_string(status));
            } else {
                request.Finish(false, status, "");
            }
            break;
    }
    CloseFetch(fetch);
    request.transferHandle_ = nullptr;
    if (request.HasFailed()) Log::Debug("http: GET " + request.LogLabel() + " failed: " + request.Error());
}

void HttpTransfers::FailAll(const std::string& error) {
    for (auto& [transferHandle, request] : inFlight_) {
        CloseFetch(Fetch(transferHandle));
        request->transferHandle_ = nullptr;
        request->Finish(true, 0, error);
    }
    inFlight_.clear();
    Ended(sharedHandle_).clear();
}

}  // namespace engine::detail
