/*
 * Turns engine callbacks into calls of one script function. An event method returns early while no
 * function is set, otherwise pushes its arguments on the main Lua state and runs the function with
 * exactly that count. Menu, key, control and animation events go through executeHandler and ignore
 * the answer. Table and scroll events go through runLuaFunction and pass an event name first, so
 * that one function can serve them all. handle and unhandle keep the function's two references in
 * step, and handler_ at 0 means there is none.
 */
#include "scripting/LuaEventHandler.h"

#include <lua.hpp>

#include "engine/input/Touch.h"
#include "engine/lua/LuaBinding.h"
#include "engine/lua/LuaEngine.h"
#include "engine/lua/LuaFunctionRefs.h"
#include "engine/lua/LuaStackGuard.h"
#include "engine/script/ScriptTypeNames.h"
#include "engine/widgets/TableViewCell.h"
#include "scripting/LuaFunctionCall.h"
#include "scripting/ScriptingTexts.h"
#include "scripting/ShellScriptTypes.h"

namespace {

namespace type = tern::scripttype;
namespace events = texts::scripting;
using tern::lua::StackGuard;

// Holds the reference from its creation, which is not given back, so no autorelease pool can end
// it.
LuaEventHandler* applicationHandler = nullptr;

}  // namespace

LuaEventHandler* LuaEventHandler::create() {
    auto* handler = new LuaEventHandler();
    if (!handler->init()) {
        // Gives back the creation reference, since the object has not reached the autorelease pool
        // yet.
        handler->release();
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

LuaEventHandler* LuaEventHandler::createAppHandler(int handler) {
    if (!applicationHandler) {
        applicationHandler = new LuaEventHandler();
        applicationHandler->init();
    }
    // A later call reuses the same object: handle drops the earlier function before it takes the
    // new one.
    applicationHandler->handle(handler, false, 0, false);
    return applicationHandler;
}

LuaEventHandler* LuaEventHandler::appHandler() {
    return applicationHandler;
}

LuaEventHandler::~LuaEventHandler() {
    unhandle();
    // Without this the manager could go on calling a destroyed delegate. The comparison leaves a
    // delegate alone that has taken this one's place in the meantime.
    if (manager_ && manager_->delegate() == this) manager_->setDelegate(nullptr);
}

void LuaEventHandler::handle(int handler, bool, int, bool) {
    unhandle();
    handler_ = handler;
    lua_State* L = mainLuaState();
    // By now unhandle has dropped the earlier function and handler_ is 0, so after the error the
    // object simply ignores events. The error is a Lua jump, which needs a protected call around
    // it.
    if (handler == tern::lua::kNoFunction) {
        luaL_error(L, "%s", events::kUnlockedReferences);
        return;
    }
    // luaL_ref pops the function that was pushed, which leaves the stack as it was. If nothing was
    // pushed, lock_ stays 0 and unhandle has no lock to free.
    if (pushLuaFunction(handler)) lock_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

void LuaEventHandler::handle(tern::LayoutAnimationManager* manager, int handler) {
    if (handler > 0) handle(handler, false, 0, false);
    // Moving from manager A to B clears A's delegate before the assignment below lets go of A.
    // Passing the same manager again skips this, and passing null only detaches the old one.
    if (manager_ && manager_ != manager && manager_->delegate() == this) {
        manager_->setDelegate(nullptr);
    }
    manager_ = manager;
    if (manager) manager->setDelegate(this);
}

void LuaEventHandler::unhandle() {
    // Makes a second call harmless, such as the destructor's after an explicit unhandle. Both
    // fields go back to 0 at the end so that no reference is freed twice.
    if (handler_ <= 0) return;
    lua_State* L = mainLuaState();
    tern::lua::removeFunctionReference(L, handler_);
    if (lock_ != 0) luaL_unref(L, LUA_REGISTRYINDEX, lock_);
    handler_ = 0;
    lock_ = 0;
}

int LuaEventHandler::executeHandler(int count) {
    return tern::LuaEngine::defaultEngine()->stack()->executeFunctionByHandler(handler_, count);
}

int LuaEventHandler::runFunctionHandler(int handler, int count, bool wantValue) {
    // Only this branch brings a number back from the script; the other one drops the answer and
    // reports 0.
    if (wantValue) return runLuaFunction(handler, count, true);
    tern::LuaEngine::defaultEngine()->stack()->executeFunctionByHandler(handler, count);
    return 0;
}

void LuaEventHandler::pushSender(tern::Object* sender, const char* defaultType) {
    tern::lua::pushIdentity(mainLuaState(), sender,
                            typeName_.empty() ? defaultType : typeName_.c_str());
}

void LuaEventHandler::applicationStateChange(int event) {
    if (handler_ == 0) return;
    StackGuard guard(mainLuaState());
    lua_pushinteger(mainLuaState(), event);
    executeHandler(1);
}

// Keys share the one-number form of the state changes: the script hears 0 for back and 1 for menu,
// beside 2 and 3 for entering background and foreground.
void LuaEventHandler::keyBackClicked() {
    applicationStateChange(kLuaEventKeyBack);
}

void LuaEventHandler::keyMenuClicked() {
    applicationStateChange(kLuaEventKeyMenu);
}

void LuaEventHandler::action(tern::Object* sender) {
    if (handler_ == 0) return;
    StackGuard guard(mainLuaState());
    pushSender(sender, type::Object);
    executeHandler(1);
}

void LuaEventHandler::controlAction(tern::Object* sender, tern::ControlEvent event) {
    if (handler_ == 0) return;
    lua_State* L = mainLuaState();
    // Built before the first push, so that it sees the stack as the caller left it.
    StackGuard guard(L);
    pushSender(sender, type::Control);
    lua_pushinteger(L, static_cast<lua_Integer>(event));
    // The count must match the pushes above: the sender, then the event number.
    executeHandler(2);
}

void LuaEventHandler::call(const std::string& text) {
    if (handler_ == 0) return;
    lua_State* L = mainLuaState();
    StackGuard guard(L);
    tern::lua::push(L, text);
    executeHandler(1);
}

void LuaEventHandler::completedAnimationSequenceNamed(const std::string& name) {
    if (handler_ == 0) return;
    lua_State* L = mainLuaState();
    StackGuard guard(L);
    // The script may drop the last holder of this handler from inside the call.
    tern::Retained<LuaEventHandler> self(this);
    // The script receives the manager, the sequence name and this handler, in that order.
    tern::lua::pushIdentity(L, manager_.get(), type::LayoutAnimationManager);
    tern::lua::push(L, name);
    tern::lua::pushIdentity(L, this, shelltype::LuaEventHandler);
    executeHandler(3);
}

tern::Size LuaEventHandler::tableCellSizeForIndex(tern::TableView* view, int index) {
    if (handler_ == 0) return tern::Size();
    lua_State* L = mainLuaState();
    StackGuard guard(L);
    tern::lua::push(L, events::kEventCellSize);
    tern::lua::pushIdentity(L, view, type::TableView);
    lua_pushinteger(L, index);
    // Passing false leaves the answer on the stack for the type check below, and a successful run
    // must then be closed with finishRunLuaFunction. A failed run gives the default size.
    if (!runLuaFunction(handler_, 3, false)) return tern::Size();
    // tolua++'s checks take absolute positions.
    int answer = lua_gettop(L);
    tolua_Error error{};
    tern::Size size;
    // An answer of another type, or nil, keeps the default size. The size is copied out before
    // finishRunLuaFunction, so it does not depend on the script value afterwards.
    if (tern::lua::isUserTypeNotNil(L, answer, type::Size, &error)) {
        size = tern::lua::toValue<tern::Size>(L, answer);
    }
    finishRunLuaFunction(L);
    return size;
}

tern::Size LuaEventHandler::cellSizeForTable(tern::TableView* view) {
    // Asks the same question as for a single cell, but with index -1, which the script can tell
    // from a real cell such as 0.
    return tableCellSizeForIndex(view, -1);
}

tern::TableViewCell* LuaEventHandler::tableCellAtIndex(tern::TableView* view, int index) {
    if (handler_ == 0) return nullptr;
    lua_State* L = mainLuaState();
    StackGuard guard(L);
    tern::lua::push(L, events::kEventCellAtIndex);
    tern::lua::pushIdentity(L, view, type::TableView);
    lua_pushinteger(L, index);
    // A recycled cell goes along as an optional fourth argument for the script to refill. With
    // none waiting, three values are passed and the script sees nil there.
    tern::TableViewCell* reusable = view->dequeueCell();
    if (reusable) tern::lua::pushIdentity(L, reusable, type::TableViewCell);
    // The cell has already left the view's queue, so it is handed back here instead of being lost;
    // the result is null when there was none.
    if (!runLuaFunction(handler_, reusable ? 4 : 3, false)) return reusable;
    int answer = lua_gettop(L);
    tolua_Error error{};
    tern::TableViewCell* cell = nullptr;
    if (tern::lua::isUserTypeNotNil(L, answer, type::TableViewCell, &error)) {
        cell = tern::lua::toObject<tern::TableViewCell>(L, answer);
    }
    finishRunLuaFunction(L);
    // The script's own cell wins; the recycled one stands in when the answer is nil or not a cell.
    return cell ? cell : reusable;
}

int LuaEventHandler::numberOfCellsInTableView(tern::TableView* view) {
    if (handler_ == 0) return 0;
    lua_State* L = mainLuaState();
    StackGuard guard(L);
    tern::lua::push(L, events::kEventNumberOfCells);
    tern::lua::pushIdentity(L, view, type::TableView);
    // With true the answer comes back as an int, so there is no finishRunLuaFunction to call.
    return runLuaFunction(handler_, 2, true);
}

void LuaEventHandler::tableCellEvent(const char* name, tern::TableView* view,
                                     tern::TableViewCell* cell, tern::Object* object,
                                     const char* typeName) {
    if (handler_ == 0) return;
    lua_State* L = mainLuaState();
    StackGuard guard(L);
    tern::lua::push(L, name);
    tern::lua::pushIdentity(L, view, type::TableView);
    tern::lua::pushIdentity(L, cell, type::TableViewCell);
    // Nil fills the last place when there is no touch, so the count below is 4 in either case: a
    // highlight arrives as name, view, cell, nil.
    if (object && typeName) {
        tern::lua::pushIdentity(L, object, typeName);
    } else {
        lua_pushnil(L);
    }
    // The number is ignored; asking for it avoids leaving an answer on the stack that would have
    // to be finished.
    runLuaFunction(handler_, 4, true);
}

void LuaEventHandler::tableCellTouched(tern::TableView* view, tern::TableViewCell* cell) {
    // Goes through the touch form, so the script hears the same event name with nil as the touch.
    tableCellTouched(view, cell, nullptr);
}

void LuaEventHandler::tableCellTouched(tern::TableView* view, tern::TableViewCell* cell,
                                       tern::Touch* touch) {
    tableCellEvent(events::kEventCellTouched, view, cell, touch, type::Touch);
}

void LuaEventHandler::tableCellTouchBegan(tern::TableView* view, tern::TableViewCell* cell,
                                          tern::Touch* touch) {
    tableCellEvent(events::kEventCellTouchBegan, view, cell, touch, type::Touch);
}

void LuaEventHandler::tableCellTouchEnded(tern::TableView* view, tern::TableViewCell* cell,
                                          tern::Touch* touch) {
    tableCellEvent(events::kEventCellTouchEnded, view, cell, touch, type::Touch);
}

void LuaEventHandler::tableCellHighlight(tern::TableView* view, tern::TableViewCell* cell) {
    tableCellEvent(events::kEventCellHighlight, view, cell, nullptr, nullptr);
}

void LuaEventHandler::tableCellUnhighlight(tern::TableView* view, tern::TableViewCell* cell) {
    tableCellEvent(events::kEventCellUnhighlight, view, cell, nullptr, nullptr);
}

void LuaEventHandler::tableCellWillRecycle(tern::TableView* view, tern::TableViewCell* cell) {
    tableCellEvent(events::kEventCellWillRecycle, view, cell, nullptr, nullptr);
}

// The script gets the event name and the view, the latter typed as a ScrollView even when it is a
// table view.
void LuaEventHandler::scrollEvent(const char* name, tern::ScrollView* view) {
    if (handler_ == 0) return;
    lua_State* L = mainLuaState();
    StackGuard guard(L);
    tern::lua::push(L, name);
    tern::lua::pushIdentity(L, view, type::ScrollView);
    runLuaFunction(handler_, 2, true);
}

void LuaEventHandler::scrollViewDidScroll(tern::ScrollView* view) {
    scrollEvent(events::kEventScroll, view);
}

void LuaEventHandler::scrollViewDidZoom(tern::ScrollView* view) {
    scrollEvent(events::kEventZoom, view);
}
