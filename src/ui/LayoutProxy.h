// The object through which scripts read layout files: the owner of a read (member variables,
// selectors, a new owner for each nested file), the keeper of the script handlers it wires into
// the file's controls, menu items, keys and animations, and the one selector handler that hears
// every selector of a file read with it as owner.
//
// Controls and menu items name the proxy and its handlers without holding them. They reach them
// through links that the proxy cuts when it lets a handler go (releaseMembers, removeHandler) and
// when it is destroyed, so an event for a released handler or a dead proxy is dropped.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Retained.h"
#include "engine/layout/LayoutOwnerRoles.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/ControlEvents.h"

struct lua_State;

namespace tern {
class Control;
class LayoutAnimationManager;
class LayoutReader;
}  // namespace tern

class LuaEventHandler;

class LayoutProxy : public tern::Layer,
                    public tern::LayoutScriptOwner,
                    public tern::LayoutSelectorResolver,
                    public tern::LayoutMemberAssigner {
  public:
    static LayoutProxy* create();  // autoreleased; null when the layer cannot be initialised

    LayoutProxy();
    ~LayoutProxy() override;

    LayoutProxy* initProxy(lua_State* L);
    lua_State* scriptState() const { return scriptState_; }

    // Empties the member variables and the handler list; the selector handler and keypad
    // registrations stay.
    void releaseMembers();
    tern::Dictionary* getMemberVariables() const { return memberVariables_; }
    // "" for an object not stored.
    std::string getMemberName(tern::Object* object) const;
    tern::Node* getNode(const std::string& name) const;
    tern::Array* handlers() const { return handlers_; }

    // Pushes the object typed as the named engine class (nil when it is not one), or as a node
    // for a name not among the proxy's kinds.
    static void nodeToTypeForLua(lua_State* L, tern::Object* object, const std::string& typeName);
    // The engine type name of the object's kind, "No Support" for none of the kinds, null for null.
    static const char* getNodeTypeName(tern::Object* node);

    // A reader over the engine's shared library, after registering a LayoutLayerLoader under "".
    tern::LayoutReader* createReader();
    // Null for a null reader or an empty file name. With `asOwner` the proxy owns the read.
    tern::Node* readFromFile(const char* file, tern::LayoutReader* reader, bool asOwner);

    LuaEventHandler* addHandler(int handler, bool multiTouch);
    LuaEventHandler* getHandler(int handler) const;
    LuaEventHandler* removeHandler(LuaEventHandler* handler);
    LuaEventHandler* removeFunction(int handler);
    void handleEvent(tern::Control* control, int handler, bool multiTouch, unsigned events);
    void handleEvent(tern::LayoutAnimationManager* manager, int handler);
    void handleKeypad(int handler);
    LuaEventHandler* removeKeypadHandler(int handler);

    void setSelectorHandler(LuaEventHandler* handler);
    LuaEventHandler* getSelectorHandler() const { return selectorHandler_; }
    LuaEventHandler* handleSelector(int handler);

    void menuItemCallback(tern::Object* sender);
    void controlCallback(tern::Object* sender, tern::ControlEvent event);
    // Gives a menu item its tap handler, a control button its touch-up-inside handler; other
    // nodes drop the reference.
    static void setCallback(tern::Node* node, int handler);

    // Moves every child of the source to the destination, in order, keeping z-order and tag.
    static void deliverChildren(tern::Node* source, tern::Node* destination);

    // The owner roles.
    tern::MenuItemAction resolveMenuItemSelector(tern::Object* target,
                                                 const std::string& selector) override;
    tern::ControlAction resolveControlSelector(tern::Object* target,
                                               const std::string& selector) override;
    bool assignMember(tern::Object* target, const std::string& name, tern::Node* node) override;
    tern::Object* createNewOwner() override;

  private:
    // Alive while the proxy holds its handler; controls keep only a weak view of it.
    using Link = std::shared_ptr<LuaEventHandler*>;
    void dropLink(LuaEventHandler* handler);

    lua_State* scriptState_ = nullptr;
    tern::Retained<tern::Dictionary> memberVariables_;
    tern::Retained<tern::Array> handlers_;
    tern::Retained<LuaEventHandler> selectorHandler_;
    std::map<LuaEventHandler*, Link> links_;
    // Cut when the proxy dies, so the selectors bound to it go nowhere.
    std::shared_ptr<LayoutProxy*> self_;
};

// The layout-proxy binding entry: LayoutProxy, LuaEventHandler and LuaCallFuncInterval.
int luaopen_LayoutProxy_luabinding(lua_State* L);
int tolua_LayoutProxy_luabinding_open(lua_State* L);
