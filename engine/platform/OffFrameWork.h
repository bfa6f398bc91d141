#pragma once
// Work taken off the frame: RunOffFrame(work) starts `work` on a worker thread and hands back
// its result to poll. The browser build has no threads: there the work runs at once, inside the
// call, so a caller is written once for both builds.
//
//   OffFrameResult<std::string> saving = RunOffFrame([image = std::move(image)] { return Save(image); });
//   while (!saving.IsReady()) co_await NextFrame();   // a poll a frame, never a wait
//   const std::string& error = saving.Get();           // waits when the work is not done yet
//
// The work must own what it touches (capture by value, never engine objects): the frame goes
// on while it runs. Copies of a result share it; the last one to go waits for the work, so no
// work outlives its last handle.

#include <chrono>
#include <future>
#include <type_traits>
#include <utility>

namespace engine {

template <class T>
class OffFrameResult {
public:
    OffFrameResult() = default;  // no work: IsStarted() is false
    explicit OffFrameResult(std::shared_future<T> future) : future_(std::move(future)) {}

    bool IsStarted() const { return future_.valid(); }
    bool IsReady() const {  // false when no work was started
        return future_.valid() && future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    void Wait() const {  // returns at once when no work was started
        if (future_.valid()) future_.wait();
    }
    const T& Get() const { return future_.get(); }  // waits; only after a start (asserted by the library)

private:
    std::shared_future<T> future_;
};

template <class Work>
auto RunOffFrame(Work work) -> OffFrameResult<std::invoke_result_t<Work&>> {
    using Result = std::invoke_result_t<Work&>;
#if defined(__EMSCRIPTEN__)
    std::promise<Result> done;
    done.set_value(work());
    return OffFrameResult<Result>(done.get_future().share());
#else
    return OffFrameResult<Result>(std::async(std::launch::async, std::move(work)).share());
#endif
}

}  // namespace engine
