/*
 * Connects layout files with Lua. As the owner of a file being read, the proxy stores its named
 * nodes and answers its selector requests with callbacks that lead to the current selector
 * handler. Other script functions are wrapped in handlers kept in handlers_, each with an entry in
 * links_. The callbacks given to controls and menu items hold weak references, to the proxy
 * through self_ or to a handler through its link, so they do nothing once that side is gone.
 */
#include "ui/LayoutProxy.h"

#include <cstdio>
#include <vector>

#include "engine/base/Format.h"
#include "engine/base/String.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutFileNode.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/lua/LuaBinding.h"
#include "engine/lua/LuaFunctionRefs.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColour.h"
#include "engine/scene/TtfLabel.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptTypeNames.h"
#include "engine/widgets/BitmapFontLabel.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemLabel.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/MenuItemToggle.h"
#include "engine/widgets/NinePatchSprite.h"
#include "engine/widgets/ParticleSystemQuad.h"
#include "engine/widgets/ScrollView.h"
#include "scripting/LuaEventHandler.h"
#include "ui/LayoutLayerLoader.h"
#include "ui/UiTexts.h"

namespace {

namespace type = tern::scripttype;
using tern::Object;
using tern::Retained;

// The result is the address of the T part, which can differ from the Object address under multiple
// inheritance, so the cast has to happen before the type is lost to void*.
template <typename T>
void* castTo(Object* object) {
    return static_cast<void*>(dynamic_cast<T*>(object));
}

template <typename T>
bool isA(Object* object) {
    return dynamic_cast<T*>(object) != nullptr;
}

// The kinds a script may ask an object to be typed as, in the order they are compared.
const struct {
    const char* typeName;
    void* (*cast)(Object*);
} kScriptKinds[] = {
    {type::Sprite, castTo<tern::Sprite>},
    {type::ControlButton, castTo<tern::ControlButton>},
    {type::Layer, castTo<tern::Layer>},
    {type::LayerColour, castTo<tern::LayerColour>},
    {type::LayerGradient, castTo<tern::LayerGradient>},
    {type::ScrollView, castTo<tern::ScrollView>},
    {type::NinePatchSprite, castTo<tern::NinePatchSprite>},
    {type::TtfLabel, castTo<tern::TtfLabel>},
    {type::BitmapFontLabel, castTo<tern::BitmapFontLabel>},
    {type::Menu, castTo<tern::Menu>},
    {type::MenuItemImage, castTo<tern::MenuItemImage>},
    {type::String, castTo<tern::String>},
    {type::ParticleSystemQuad, castTo<tern::ParticleSystemQuad>},
    {type::LayoutFileNode, castTo<tern::LayoutFileNode>},
};

// The kinds getNodeTypeName tells apart; where kinds nest, the more specialised comes first.
const struct {
    bool (*test)(Object*);
    const char* typeName;
} kNodeKinds[] = {
    {isA<tern::TtfLabel>, type::TtfLabel},
    {isA<tern::BitmapFontLabel>, type::BitmapFontLabel},
    {isA<tern::Sprite>, type::Sprite},
    {isA<tern::ControlButton>, type::ControlButton},
    {isA<tern::LayerGradient>, type::LayerGradient},
    {isA<tern::LayerColour>, type::LayerColour},
    {isA<tern::NinePatchSprite>, type::NinePatchSprite},
    {isA<tern::Menu>, type::Menu},
    {isA<tern::MenuItemAtlasFont>, type::MenuItemAtlasFont},
    {isA<tern::MenuItemFont>, type::MenuItemFont},
    {isA<tern::MenuItemLabel>, type::MenuItemLabel},
    {isA<tern::MenuItemImage>, type::MenuItemImage},
    {isA<tern::MenuItemToggle>, type::MenuItemToggle},
    {isA<tern::MenuItemSprite>, type::MenuItemSprite},
    {isA<tern::MenuItem>, type::MenuItem},
    {isA<tern::Layer>, type::Layer},
    {isA<tern::String>, type::String},
    {isA<tern::ParticleSystemQuad>, type::ParticleSystemQuad},
};

// Gives up a script function that no object will take over. 0 stands for no function.
void dropReference(int handler) {
    if (handler != 0 && tern::scriptEngine()) tern::scriptEngine()->removeHandler(handler);
}

}  // namespace

LayoutProxy* LayoutProxy::create() {
    auto* proxy = new LayoutProxy();
    // A failed init gives up the reference from new at once; otherwise the autorelease pool gets
    // it, so a caller that keeps the proxy must retain it.
    if (!proxy->init()) {
        proxy->release();
        return nullptr;
    }
    proxy->autorelease();
    return proxy;
}

// self_ points at the proxy without owning it. Only its lifetime matters: callbacks hold weak
// references to it and can tell from them whether the proxy still exists.
LayoutProxy::LayoutProxy()
    : memberVariables_(Retained<tern::Dictionary>::adopt(new tern::Dictionary())),
      handlers_(Retained<tern::Array>::adopt(new tern::Array())),
      self_(std::make_shared<LayoutProxy*>(this)) {}

LayoutProxy::~LayoutProxy() {
    // Goes first, so that anything set off while the members are torn down finds its weak
    // reference expired and does not call into a half-destroyed proxy.
    self_.reset();
    links_.clear();
}

LayoutProxy* LayoutProxy::initProxy(lua_State* L) {
    scriptState_ = L;
    return this;
}

// The links go before the handlers, so no control callback can reach a handler while it is being
// released. The selector handler is kept apart from both and is not touched here.
void LayoutProxy::releaseMembers() {
    memberVariables_->removeAll();
    links_.clear();
    handlers_->removeAll();
}

std::string LayoutProxy::getMemberName(Object* object) const {
    // Compares addresses in a linear scan. An object saved under two names gives whichever the
    // dictionary lists first.
    for (const auto& entry : memberVariables_->entries()) {
        if (entry.value == object) return entry.key;
    }
    return "";
}

tern::Node* LayoutProxy::getNode(const std::string& name) const {
    // The cast turns a stored object that is not a node into null.
    return dynamic_cast<tern::Node*>(memberVariables_->objectForKey(name));
}

// The name picks both the cast and the Lua type. When it is listed but the object is of another
// kind, the cast gives null and that null is pushed under the requested type; the fallback to Node
// is only for names outside the table.
void LayoutProxy::nodeToTypeForLua(lua_State* L, Object* object, const std::string& typeName) {
    for (const auto& kind : kScriptKinds) {
        if (typeName == kind.typeName) {
            tern::lua::pushPlain(L, kind.cast(object), kind.typeName);
            return;
        }
    }
    tern::lua::pushPlain(L, castTo<tern::Node>(object), type::Node);
}

const char* LayoutProxy::getNodeTypeName(Object* node) {
    if (!node) return nullptr;
    // The first match wins: a kind derived from Layer also passes the Layer test and gets its own
    // name only because its row comes earlier. A plain node matches no row and gets the
    // unsupported text.
    for (const auto& kind : kNodeKinds) {
        if (kind.test(node)) return kind.typeName;
    }
    return texts::ui::kNoSupport;
}

tern::LayoutReader* LayoutProxy::createReader() {
    tern::NodeLoaderLibrary* library = tern::NodeLoaderLibrary::shared();
    // This goes into the shared library, so it reaches other readers over that library too, not
    // just the one returned.
    library->registerNodeLoader("", LayoutLayerLoader::loader());
    return tern::LayoutReader::create(library);
}

tern::Node* LayoutProxy::readFromFile(const char* file, tern::LayoutReader* reader, bool asOwner) {
    if (!reader || !file || !*file) return nullptr;
    // Only as owner does the proxy receive the file's named nodes and selector requests.
    return reader->readNodeGraphFromFile(file, asOwner ? this : nullptr);
}

// handlers_ keeps the handler, and the link marks it as still in use. No search for an earlier
// handler is made, so passing the same function twice gives two handlers.
LuaEventHandler* LayoutProxy::addHandler(int handler, bool multiTouch) {
    LuaEventHandler* made = LuaEventHandler::create();
    made->handle(handler, multiTouch, 0, false);
    handlers_->add(made);
    links_[made] = std::make_shared<LuaEventHandler*>(made);
    return made;
}

LuaEventHandler* LayoutProxy::getHandler(int handler) const {
    for (Object* element : *handlers_) {
        // The unchecked cast relies on addHandler putting nothing but LuaEventHandler objects into
        // the array. Of several handlers for one function, the earliest is returned.
        auto* candidate = static_cast<LuaEventHandler*>(element);
        if (candidate->getHandler() == handler) return candidate;
    }
    return nullptr;
}

LuaEventHandler* LayoutProxy::removeHandler(LuaEventHandler* handler) {
    if (!handler) return nullptr;
    // The caller may still look at what it removed until the frame ends.
    handler->retain();
    handler->autorelease();
    // The link goes before the array entry, so from here on control callbacks ignore the handler.
    dropLink(handler);
    handlers_->remove(handler);
    return handler;
}

LuaEventHandler* LayoutProxy::removeFunction(int handler) {
    // A function with no handler comes back from getHandler as null, which removeHandler accepts.
    return removeHandler(getHandler(handler));
}

void LayoutProxy::dropLink(LuaEventHandler* handler) {
    links_.erase(handler);
}

// Without a control nothing would own the function, so its reference is given back. Otherwise
// controls bound to the same function share one handler, and multiTouch counts only on the call
// that creates it.
void LayoutProxy::handleEvent(tern::Control* control, int handler, bool multiTouch,
                              unsigned events) {
    if (!control) {
        dropReference(handler);
        return;
    }
    LuaEventHandler* target = getHandler(handler);
    if (!target) {
        target = addHandler(handler, multiTouch);
        target->setTypename(type::ControlButton);
    }
    // The index finds an existing entry, because a handler's link and its place in handlers_ are
    // added and dropped together.
    std::weak_ptr<LuaEventHandler*> link = links_[target];
    control->addTargetWithActionForControlEvents(
        target,
        [link](Object* sender, tern::ControlEvent event) {
            // An expired link means the handler was removed, and the event is ignored. The
            // retained copy keeps the handler alive if the script removes it during the call.
            if (Link alive = link.lock()) {
                Retained<LuaEventHandler> keep(*alive);
                keep->controlAction(sender, event);
            }
        },
        events);
}

// The handler gets the function first and the manager second; the second call passes kNoFunction
// because the function is already in place.
void LayoutProxy::handleEvent(tern::LayoutAnimationManager* manager, int handler) {
    // The handler's own destruction takes it off the manager.
    addHandler(handler, false)->handle(manager, tern::lua::kNoFunction);
}

void LayoutProxy::handleKeypad(int handler) {
    tern::Director::shared()->keypadDispatcher()->addDelegate(addHandler(handler, false));
}

LuaEventHandler* LayoutProxy::removeKeypadHandler(int handler) {
    LuaEventHandler* removed = removeFunction(handler);
    // The handler has already left handlers_ here, but removeHandler's autorelease keeps the
    // pointer valid for the dispatcher.
    if (removed) tern::Director::shared()->keypadDispatcher()->removeDelegate(removed);
    return removed;
}

void LayoutProxy::setSelectorHandler(LuaEventHandler* handler) {
    selectorHandler_ = handler;
}

LuaEventHandler* LayoutProxy::handleSelector(int handler) {
    // Zero or a negative number clears the current selector handler instead of setting one.
    if (handler <= 0) {
        setSelectorHandler(nullptr);
        return nullptr;
    }
    // This handler is not added to handlers_, so getHandler and removeFunction do not find it; it
    // is replaced or cleared through setSelectorHandler.
    LuaEventHandler* made = LuaEventHandler::create();
    made->handle(handler, false, 0, false);
    setSelectorHandler(made);
    return made;
}

void LayoutProxy::menuItemCallback(Object* sender) {
    // The script may replace the selector handler while it runs.
    if (Retained<LuaEventHandler> handler = selectorHandler_) handler->action(sender);
}

void LayoutProxy::controlCallback(Object* sender, tern::ControlEvent event) {
    // Held locally for the same reason as in menuItemCallback; with no selector handler the event
    // is dropped.
    if (Retained<LuaEventHandler> handler = selectorHandler_) handler->controlAction(sender, event);
}

// Menu items and control buttons take the function over, a button for touch-up-inside only. Any
// other node, null included, cannot hold it, so the reference is given back.
void LayoutProxy::setCallback(tern::Node* node, int handler) {
    if (auto* item = dynamic_cast<tern::MenuItem*>(node)) {
        item->registerScriptTapHandler(handler);
    } else if (auto* button = dynamic_cast<tern::ControlButton*>(node)) {
        button->registerControlEventHandler(handler, tern::kControlEventTouchUpInside);
    } else {
        dropReference(handler);
    }
}

void LayoutProxy::deliverChildren(tern::Node* source, tern::Node* destination) {
    if (!source || !destination || source->childrenCount() == 0) return;
    // Copied first because removeChild changes the list being walked. The retained copies also
    // keep each child alive between leaving one parent and joining the other.
    std::vector<Retained<tern::Node>> children(source->children().begin(),
                                               source->children().end());
    for (tern::Node* child : children) {
        // Order and tag are read before the removal and passed on, so the child keeps both under
        // its new parent.
        int zOrder = child->zOrder();
        int tag = child->tag();
        source->removeChild(child, true);
        destination->addChild(child, zOrder, tag);
    }
}

// The selector's name is ignored: every menu item leads to the same callback, and the script tells
// items apart by sender. The handler is looked up at tap time, so a later handleSelector also
// applies to items already loaded.
tern::MenuItemAction LayoutProxy::resolveMenuItemSelector(Object*, const std::string&) {
    std::weak_ptr<LayoutProxy*> self = self_;
    return [self](Object* sender) {
        if (auto proxy = self.lock()) (*proxy)->menuItemCallback(sender);
    };
}

tern::ControlAction LayoutProxy::resolveControlSelector(Object*, const std::string&) {
    // The control may outlive the proxy; its events then do nothing.
    std::weak_ptr<LayoutProxy*> self = self_;
    return [self](Object* sender, tern::ControlEvent event) {
        if (auto proxy = self.lock()) (*proxy)->controlCallback(sender, event);
    };
}

// Reports true even when the node was not saved, so the return value does not tell the caller
// whether the name can be looked up. A name used twice keeps the later node.
bool LayoutProxy::assignMember(Object*, const std::string& name, tern::Node* node) {
    if (node && !name.empty()) {
        memberVariables_->setObject(node, name);
    } else {
        std::fputs(tern::format(texts::ui::kMemberNotSaved, name.c_str(), static_cast<void*>(node))
                       .c_str(),
                   stdout);
    }
    return true;
}

// A nested file gets a proxy of its own, so its member names cannot replace those of the outer
// file. Unlike create, this does not autorelease.
tern::Object* LayoutProxy::createNewOwner() {
    // One reference, which the reader hands to the nested file's node.
    return new LayoutProxy();
}
