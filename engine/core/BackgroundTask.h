#pragma once
// Work that would stall a frame (compressing a picture, writing a file), done on a thread of
// its own while the game goes on, and awaited by a routine:
//
//   auto task = BackgroundTask<std::string>::Start([image = std::move(image), path] {
//       return SaveAsPng(image, path);            // runs on the task's thread
//   });
//   co_await WaitUntilDone(*task);                // the routine resumes on the main thread
//   if (!task->GetResult().empty()) Log::Warning(task->GetResult());
//
// The work must own everything it touches (capture by value): it may outlive the routine that
// started it (stopped, or its object destroyed) and then simply finishes on its own. It must
// not touch scene objects or the engine, which belong to the main thread.

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

#include "engine/core/Routine.h"

namespace engine {

template <typename Result>
class BackgroundTask final : public AsyncOperation {
public:
    template <typename Work>
    static std::shared_ptr<BackgroundTask> Start(Work work) {
        auto task = std::shared_ptr<BackgroundTask>(new BackgroundTask());
        std::thread([task, work = std::move(work)]() mutable {
            task->result_ = work();
            task->done_.store(true, std::memory_order_release);
        }).detach();
        return task;
    }

    bool IsDone() const override { return done_.load(std::memory_order_acquire); }
    // The work's result; read it only once IsDone() is true.
    const Result& GetResult() const { return result_; }

private:
    BackgroundTask() = default;
    std::atomic<bool> done_{false};
    Result result_{};
};

}  // namespace engine
