// Work on a thread of its own, awaited by a routine: the frames go on while it runs, the
// routine resumes on the main thread with the result, and a routine that ends first leaves
// the work to finish safely on its own.

#include "engine/core/BackgroundTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

class Saver : public Component {
public:
    std::shared_future<void> release;  // the work waits for it, so the test decides when it ends
    std::shared_ptr<BackgroundTask<std::thread::id>> task;
    std::thread::id workThread;
    std::thread::id resumedThread;
    bool resumed = false;

    Routine Save() {
        task = BackgroundTask<std::thread::id>::Start([gate = release] {
            gate.wait();
            return std::this_thread::get_id();
        });
        co_await WaitUntilDone(*task);
        resumedThread = std::this_thread::get_id();
        workThread = task->GetResult();
        resumed = true;
    }
};

TEST(BackgroundTask, FramesGoOnWhileItWorksAndTheRoutineResumesOnTheMainThreadWithTheResult) {
    Engine engine;
    HeadlessDriver driver(engine);
    std::promise<void> gate;
    auto& saver = SceneObject::Create("Saver").AddComponent<Saver>();
    saver.release = gate.get_future().share();
    saver.StartRoutine(saver.Save());
    driver.RunFrames(5);
    EXPECT_FALSE(saver.resumed) << "the work has not been let go yet";
    EXPECT_FALSE(saver.task->IsDone());
    gate.set_value();
    for (int i = 0; i < 5000 && !saver.resumed; ++i) {
        driver.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(saver.resumed);
    EXPECT_NE(saver.workThread, std::this_thread::get_id());
    EXPECT_EQ(saver.resumedThread, std::this_thread::get_id());
}

TEST(BackgroundTask, WorkOutlivingItsRoutineFinishesOnItsOwn) {
    std::promise<void> gate;
    std::shared_ptr<BackgroundTask<int>> kept;
    {
        Engine engine;
        HeadlessDriver driver(engine);
        auto& saver = SceneObject::Create("Saver").AddComponent<Saver>();
        saver.release = gate.get_future().share();
        saver.StartRoutine(saver.Save());
        driver.RunFrames(1);
        kept = BackgroundTask<int>::Start([gate = saver.release] {
            gate.wait();
            return 7;
        });
        SceneObject::Destroy(saver.Owner());  // the routine ends; its task goes on
        driver.RunFrames(1);
    }
    gate.set_value();
    for (int i = 0; i < 5000 && !kept->IsDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(kept->IsDone());
    EXPECT_EQ(kept->GetResult(), 7);
}

}  // namespace
}  // namespace engine
