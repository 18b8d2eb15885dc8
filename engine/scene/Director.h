// The director: owns the running scene and the per-frame services, and runs one frame at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "engine/base/Geometry.h"
#include "engine/base/Retained.h"

namespace tern {

class ActionManager;
class GLView;
class KeypadDispatcher;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director {
  public:
    static Director* shared();

    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void setGLView(GLView* view);
    GLView* glView() const { return view_; }

    // The design size once a view with a design resolution is attached (zero without a view).
    Size winSize() const;
    Size visibleSize() const;
    Point visibleOrigin() const;

    double animationInterval() const { return animationInterval_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    float contentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }

    // With no running scene the scene enters at once; otherwise it replaces the running one.
    void runWithScene(Scene* scene);
    // The swap happens at the end of the current frame: the running scene exits and is cleaned
    // up, then the new one enters. A later call in the same frame wins.
    void replaceScene(Scene* scene);
    Scene* runningScene() const { return runningScene_.get(); }
    Scene* nextScene() const { return nextScene_.get(); }

    // While paused, timers and actions do not advance; the scene is still drawn.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // While the animation is stopped, frames do nothing.
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    // Restores the default drawing state (after a context loss); counted, as there is no GL.
    void setGLDefaultValues() { ++glDefaultValuesCount_; }
    unsigned glDefaultValuesCount() const { return glDefaultValuesCount_; }

    // How long a frame may go on delivering main-thread tasks while transfers are outstanding, so
    // that a run of short requests, each started by the completion before it, is not paced by the
    // frame rate; no task starts after four fifths of it, so that the last one ends within it.
    // Timers, actions and drawing follow, so the screen keeps moving.
    static constexpr std::chrono::microseconds kDefaultDeliveryBudget{10000};
    std::chrono::microseconds deliveryBudget() const { return deliveryBudget_; }
    void setDeliveryBudget(std::chrono::microseconds budget) { deliveryBudget_ = budget; }
    // When the current frame's budget for starting work ends (four fifths of deliveryBudget()
    // after the frame began; the end of time between frames): work that is walked in steps queued
    // on the main thread (the update check's skipping) shares it with the deliveries, so that the
    // two keep to one budget.
    std::chrono::steady_clock::time_point budgetEnd() const { return budgetEnd_; }

    // One frame of dt seconds: main-thread tasks, timers, actions, drawing (a new drawing record),
    // the scene swap and the autorelease pool.
    void mainLoop(float dt);
    uint64_t frameCount() const { return frameCount_; }

    // Asks the host to quit, with the exit status the host should end with. The running scene
    // exits at the end of the frame.
    void end(int exitStatus = 0) {
        endRequested_ = true;
        exitStatus_ = exitStatus;
    }
    bool exitRequested() const { return endRequested_; }
    int exitStatus() const { return exitStatus_; }

    Scheduler* scheduler() const { return scheduler_.get(); }
    ActionManager* actionManager() const { return actionManager_.get(); }
    TouchDispatcher* touchDispatcher() const { return touchDispatcher_.get(); }
    KeypadDispatcher* keypadDispatcher() const { return keypadDispatcher_.get(); }

  private:
    void swapScenes();
    void shutDownScene();

    GLView* view_ = nullptr;
    double animationInterval_ = 1.0 / 60;
    float contentScaleFactor_ = 1;
    Retained<Scene> runningScene_;
    Retained<Scene> nextScene_;
    bool paused_ = false;
    bool animating_ = true;
    bool endRequested_ = false;
    int exitStatus_ = 0;
    bool sceneShutDown_ = false;
    unsigned glDefaultValuesCount_ = 0;
    uint64_t frameCount_ = 0;
    std::chrono::microseconds deliveryBudget_ = kDefaultDeliveryBudget;
    std::chrono::steady_clock::time_point budgetEnd_ = std::chrono::steady_clock::time_point::max();
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<KeypadDispatcher> keypadDispatcher_;
};

}  // namespace tern
