// An owner that records what the layout reader hands it, and the engine set up for reading the
// fixtures beside these tests.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Retained.h"
#include "engine/files/FileUtils.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/layout/LayoutOwnerRoles.h"
#include "engine/layout/LayoutValue.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineSetup.h"

namespace tern::layouttest {

inline void useFixtures() {
    testing_support::bootDirector();
    FileUtils::shared()->setResourceRoot(TEST_SOURCE_DIR "/engine/layout/fixtures");
}

struct Invocation {
    std::string selector;
    Object* sender;
    unsigned event;  // 0 for menu items
};

class RecordingOwner : public Object, public LayoutMemberAssigner, public LayoutSelectorResolver {
  public:
    bool assignMember(Object* target, const std::string& name, Node* node) override {
        members.emplace_back(name, node);
        memberTargets.push_back(target);
        return true;
    }
    bool assignCustomProperty(Object* target, const std::string& name,
                              const LayoutValue& value) override {
        customs.emplace_back(name, value);
        return true;
    }
    MenuItemAction resolveMenuItemSelector(Object* target, const std::string& selector) override {
        menuSelectors.push_back(selector);
        return [this, selector](Object* sender) { invocations.push_back({selector, sender, 0}); };
    }
    ControlAction resolveControlSelector(Object* target, const std::string& selector) override {
        controlSelectors.push_back(selector);
        return [this, selector](Object* sender, ControlEvent event) {
            invocations.push_back({selector, sender, event});
        };
    }

    Node* member(const std::string& name) const {
        for (const auto& [n, node] : members) {
            if (n == name) return node;
        }
        return nullptr;
    }

    std::vector<std::pair<std::string, Node*>> members;
    std::vector<Object*> memberTargets;
    std::vector<std::pair<std::string, LayoutValue>> customs;
    std::vector<std::string> menuSelectors;
    std::vector<std::string> controlSelectors;
    std::vector<Invocation> invocations;
};

// Puts the node into a running scene, so its touches, actions and timers work.
inline Scene* runOnStage(Node* node) {
    Scene* scene = Scene::create();
    scene->addChild(node);
    Director* director = Director::shared();
    if (director->runningScene()) {
        // Several tests in one process: swap the scene in now.
        director->replaceScene(scene);
        director->mainLoop(0);
    } else {
        director->runWithScene(scene);
    }
    return scene;
}

// A finger that goes down at one point, may move, and lifts.
class Finger {
  public:
    explicit Finger(const Point& at, int id = 1)
        : touch_(Retained<Touch>::adopt(new Touch(id, at))) {
        dispatcher()->touchBegan(touch_);
    }
    void moveTo(const Point& at) {
        touch_->moveTo(at);
        dispatcher()->touchMoved(touch_);
    }
    void lift() { dispatcher()->touchEnded(touch_); }
    void cancel() { dispatcher()->touchCancelled(touch_); }
    Touch* touch() const { return touch_; }

  private:
    static TouchDispatcher* dispatcher() { return Director::shared()->touchDispatcher(); }
    Retained<Touch> touch_;
};

inline void tap(const Point& at) {
    Finger(at).lift();
}

}  // namespace tern::layouttest
