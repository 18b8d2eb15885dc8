// Fixture for the widgets' tests: the director on the 640 × 1136 frame (320 × 568 design points,
// scale 2), the bridge's recording callbacks, the widgets' bindings, a running scene, and fingers
// that reach the widgets through the host's touch entries.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphics/GLView.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineSetup.h"
#include "tests/src/scripting/ScriptBridgeTest.h"
#include "ui/ScrollLayerBinding.h"
#include "ui/TextFieldBinding.h"

namespace widgettest {

class WidgetTest : public testing_support::ScriptBridgeTest {
  protected:
    WidgetTest() {
        testing_support::bootDirector(640, 1136);
        luaopen_ScrollLayer_luabinding(L);
        luaopen_TextField_luabinding(L);
        scene = tern::Scene::create();
        tern::Director::shared()->runWithScene(scene);
        useCountingIds();
    }

    // The recorded callbacks called `name`.
    std::vector<std::string> callsOf(const std::string& name) {
        std::vector<std::string> all = calls(), matching;
        std::copy_if(all.begin(), all.end(), std::back_inserter(matching),
                     [&](const std::string& call) { return call.rfind(name + "(", 0) == 0; });
        return matching;
    }
    // The pages that "callScrollLayerScrolledToPageNumber" reported, in order.
    std::vector<int> pagesReported() {
        std::vector<int> pages;
        for (const std::string& call : callsOf("callScrollLayerScrolledToPageNumber")) {
            pages.push_back(std::stoi(call.substr(call.rfind(',') + 1)));
        }
        return pages;
    }

    tern::Scene* scene = nullptr;
};

// One finger in design points, sent as the host sends touches: screen pixels from the top left.
class Finger {
  public:
    explicit Finger(const tern::Point& at, int id = 1) : id_(id) {
        send(&tern::TouchDispatcher::handleTouchesBegin, at);
    }
    void moveTo(const tern::Point& at) { send(&tern::TouchDispatcher::handleTouchesMove, at); }
    void liftAt(const tern::Point& at) { send(&tern::TouchDispatcher::handleTouchesEnd, at); }
    void cancelAt(const tern::Point& at) { send(&tern::TouchDispatcher::handleTouchesCancel, at); }

  private:
    using Entry = void (tern::TouchDispatcher::*)(const std::vector<int>&,
                                                  const std::vector<float>&,
                                                  const std::vector<float>&);
    void send(Entry entry, const tern::Point& at) {
        tern::GLView* view = tern::GLView::shared();
        float scale = view->frameSize().width / view->designResolutionSize().width;
        float height = view->designResolutionSize().height;
        (tern::Director::shared()->touchDispatcher()->*entry)({id_}, {at.x * scale},
                                                              {(height - at.y) * scale});
    }
    int id_;
};

inline void tap(const tern::Point& down, const tern::Point& up) {
    Finger(down).liftAt(up);
}

}  // namespace widgettest
