#include "engine/scene/Director.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/graphics/DrawingPrimitives.h"
#include "engine/graphics/GLView.h"
#include "engine/graphics/Renderer.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneTexts.h"
#include "engine/scene/Scheduler.h"

namespace tern {

Director* Director::shared() {
    static Director* director = new Director();  // lives until the process ends
    return director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      keypadDispatcher_(std::make_unique<KeypadDispatcher>()) {}

Director::~Director() = default;

void Director::setGLView(GLView* view) {
    view_ = view;
}

Size Director::winSize() const {
    return view_ ? view_->designResolutionSize() : Size();
}

Size Director::visibleSize() const {
    return view_ ? view_->visibleSize() : Size();
}

Point Director::visibleOrigin() const {
    return view_ ? view_->visibleOrigin() : Point();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene_) {
        log("%s", texts::scene::kRunWithSceneTwice);
        replaceScene(scene);
        return;
    }
    runningScene_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    nextScene_ = scene;
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

void Director::mainLoop(float dt) {
    if (!animating_ || sceneShutDown_) return;
    // Tasks start within four fifths of the budget; the rest is left for the last of them to end
    // in (a file's completion, or a list's with the requests it starts, may take 2 ms).
    const auto starts = deliveryBudget_ - deliveryBudget_ / 5;
    budgetEnd_ = std::chrono::steady_clock::now() + starts;
    mainthread::runPendingWithin(starts);
    if (!paused_) {
        scheduler_->update(dt);
        actionManager_->update(dt);
    }
    // What the frame's timers started (a request, a worker's task) is delivered within what is
    // left of the budget, not a frame later.
    const auto left = budgetEnd_ - std::chrono::steady_clock::now();
    if (left > std::chrono::steady_clock::duration::zero()) mainthread::runPendingWithin(left);
    draw::beginFrame();
    render::beginFrame();
    if (runningScene_) runningScene_->visit();
    if (nextScene_) swapScenes();
    if (endRequested_) shutDownScene();
    ++frameCount_;
    budgetEnd_ = std::chrono::steady_clock::time_point::max();
    AutoreleasePool::current().drain();
}

void Director::swapScenes() {
    Retained<Scene> incoming = std::move(nextScene_);
    Retained<Scene> outgoing = std::move(runningScene_);
    outgoing->onExit();
    outgoing->cleanup();
    outgoing.reset();
    runningScene_ = incoming;
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

void Director::shutDownScene() {
    sceneShutDown_ = true;
    nextScene_.reset();
    if (Retained<Scene> scene = std::move(runningScene_)) {
        scene->onExit();
        scene->cleanup();
    }
}

}  // namespace tern
