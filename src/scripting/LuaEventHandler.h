// A script function, held by reference, that hears engine events: menu items and controls (as
// their action), layout animation completions, the back and menu keys, the application's state
// changes, and the questions and events of a table view (as its data source and delegate). Without
// a function every event is ignored.
#pragma once

#include <string>

#include "engine/base/Retained.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/ControlEvents.h"
#include "engine/widgets/TableView.h"

struct lua_State;

namespace tern {
class Touch;
}

// What the application handler and a keypad handler hear.
enum LuaEvents {
    kLuaEventKeyBack = 0,
    kLuaEventKeyMenu = 1,
    kLuaEventAppEnterBackground = 2,
    kLuaEventAppEnterForeground = 3,
};

class LuaEventHandler : public tern::Layer,
                        public tern::LayoutAnimationDelegate,
                        public tern::TableViewDelegate,
                        public tern::TableViewDataSource {
  public:
    // Autoreleased, without a function.
    static LuaEventHandler* create();
    // The process's one application handler, made on the first call and kept until the process
    // ends; each call gives it the function.
    static LuaEventHandler* createAppHandler(int handler);
    // The application handler, or null while no script has made one.
    static LuaEventHandler* appHandler();

    ~LuaEventHandler() override;

    // Takes the function held under `handler` (dropping an earlier one) and locks it with a
    // registry reference of its own; the caller's stack is left as it is. The touch values are
    // accepted for the callers that pass them: the handler registers for no touches. Handler 0
    // raises a script error, so call it from a script call.
    void handle(int handler, bool multiTouch, int priority, bool swallow);
    // Also reports the manager's completed sequences (a handler of 0 keeps the function). The
    // manager is held while it reports here.
    void handle(tern::LayoutAnimationManager* manager, int handler);
    // Drops the function and its lock.
    void unhandle();
    int getHandler() const { return handler_; }
    // The script type under which action and controlAction push their sender; "" for the
    // defaults.
    void setTypename(const std::string& name) { typeName_ = name; }

    // Calls the function with the `count` values on top of the main state's stack (consumed).
    int executeHandler(int count);
    // With `wantValue` runLuaFunction's result; without, the call of executeHandler and 0.
    int runFunctionHandler(int handler, int count, bool wantValue);

    void applicationStateChange(int event);
    void action(tern::Object* sender);
    void controlAction(tern::Object* sender, tern::ControlEvent event);
    void call(const std::string& text);

    void keyBackClicked() override;
    void keyMenuClicked() override;
    void completedAnimationSequenceNamed(const std::string& name) override;
    tern::Size tableCellSizeForIndex(tern::TableView* view, int index) override;
    tern::Size cellSizeForTable(tern::TableView* view) override;
    tern::TableViewCell* tableCellAtIndex(tern::TableView* view, int index) override;
    int numberOfCellsInTableView(tern::TableView* view) override;
    void tableCellTouched(tern::TableView* view, tern::TableViewCell* cell) override;
    void tableCellTouched(tern::TableView* view, tern::TableViewCell* cell,
                          tern::Touch* touch) override;
    void tableCellTouchBegan(tern::TableView* view, tern::TableViewCell* cell,
                             tern::Touch* touch) override;
    void tableCellTouchEnded(tern::TableView* view, tern::TableViewCell* cell,
                             tern::Touch* touch) override;
    void tableCellHighlight(tern::TableView* view, tern::TableViewCell* cell) override;
    void tableCellUnhighlight(tern::TableView* view, tern::TableViewCell* cell) override;
    void tableCellWillRecycle(tern::TableView* view, tern::TableViewCell* cell) override;
    void scrollViewDidScroll(tern::ScrollView* view) override;
    void scrollViewDidZoom(tern::ScrollView* view) override;

  private:
    LuaEventHandler() = default;

    // Pushes the sender under the handler's type name, or `defaultType` while that is empty.
    void pushSender(tern::Object* sender, const char* defaultType);
    void tableCellEvent(const char* name, tern::TableView* view, tern::TableViewCell* cell,
                        tern::Object* object, const char* typeName);
    void scrollEvent(const char* name, tern::ScrollView* view);

    std::string typeName_;
    int handler_ = 0;
    int lock_ = 0;
    tern::Retained<tern::LayoutAnimationManager> manager_;
};
