// Script bindings of the scene graph: node, scene, layers, sprite, TTF label, progress timer.
#include <lua.hpp>

#include "engine/lua/ClassRegistration.h"
#include "engine/lua/LuaBinding.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/lua/ScriptTypes.h"
#include "engine/scene/Action.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColour.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TtfLabel.h"

namespace tern::lua {

namespace {

namespace type = scripttype;

// The optional cleanup flag at `lo` (children's actions and timers stop too); true when absent.
bool cleanupFlag(lua_State* L, int lo) {
    // The slot is read only when it exists. removeChild(child) therefore cleans up, and
    // removeChild(child, false) does not.
    return lua_isnone(L, lo) || toBoolean(L, lo);
}

// node:addChild(child [, zOrder [, tag]])
int nodeAddChild(lua_State* L) {
    // The order of the chain is the order of the slots: the node in 1, the child in 2, then zOrder
    // in 3 and tag in 4, both of which may be left out.
    Node* node = ArgCheck(L)
                     .object(type::Node)
                     .requiredObject(type::Node)
                     .optionalNumber()
                     .optionalNumber()
                     .requireSelf<Node>();
    Node* child = toObject<Node>(L, 2);
    // Missing values are not filled in here. The call with fewer arguments is chosen instead, so
    // the engine decides what a missing zOrder or tag means. addChild(child, 5) passes 5 as zOrder
    // and leaves the tag to the engine.
    if (lua_isnone(L, 3)) {
        node->addChild(child);
    } else if (lua_isnone(L, 4)) {
        node->addChild(child, toInt(L, 3));
    } else {
        node->addChild(child, toInt(L, 3), toInt(L, 4));
    }
    return 0;
}

// node:removeChild(child [, cleanup])
int nodeRemoveChild(lua_State* L) {
    Node* node = ArgCheck(L)
                     .object(type::Node)
                     .requiredObject(type::Node)
                     .optionalBoolean()
                     .requireSelf<Node>();
    // The flag is in slot 3 here, after the child. Where no child or tag is passed, as in
    // removeAllChildren, it is in slot 2.
    node->removeChild(toObject<Node>(L, 2), cleanupFlag(L, 3));
    return 0;
}

// node:removeChildByTag(tag [, cleanup])
int nodeRemoveChildByTag(lua_State* L) {
    Node* node = ArgCheck(L).object(type::Node).number().optionalBoolean().requireSelf<Node>();
    // The tag is converted to a whole number before the lookup, and the cleanup flag follows it in
    // slot 3.
    node->removeChildByTag(toInt(L, 2), cleanupFlag(L, 3));
    return 0;
}

// node:removeAllChildren([cleanup])
int nodeRemoveAllChildren(lua_State* L) {
    // The check and the call form one expression. In C++17 the object before the arrow is
    // evaluated before the arguments, so the types are tested before cleanupFlag reads slot 2.
    ArgCheck(L)
        .object(type::Node)
        .optionalBoolean()
        .requireSelf<Node>()
        ->removeAllChildren(cleanupFlag(L, 2));
    return 0;
}

// node:removeFromParent([cleanup])
int nodeRemoveFromParent(lua_State* L) {
    // Here the node in slot 1 is the one being removed, and its parent is not passed. As above,
    // the check runs before the flag is read.
    ArgCheck(L)
        .object(type::Node)
        .optionalBoolean()
        .requireSelf<Node>()
        ->removeFromParent(cleanupFlag(L, 2));
    return 0;
}

// node:children() -> a script array (1-based) of the children in drawing order.
int nodeChildren(lua_State* L) {
    Node* node = ArgCheck(L).object(type::Node).requireSelf<Node>();
    // Makes a new table sized for the children. It is a snapshot: children added or removed later
    // do not change a table the script already holds.
    lua_createtable(L, static_cast<int>(node->childrenCount()), 0);
    int position = 1;
    for (Node* child : node->children()) {
        // The child lies above the table, so the table is at -2 for lua_rawseti, which pops the
        // child again. Position starts at 1, as script arrays do.
        push(L, child);
        lua_rawseti(L, -2, position++);
    }
    return 1;
}

// node:setPosition(point) or node:setPosition(x, y)
int nodeSetPosition(lua_State* L) {
    // This chain only asks whether two numbers were passed and raises nothing. Since end() gives
    // just yes or no, a second chain is needed to obtain the node.
    if (ArgCheck(L).object(type::Node).number().number().end()) {
        ArgCheck(L)
            .object(type::Node)
            .number()
            .number()
            .requireSelf<Node>()
            ->setPosition(toFloat(L, 2), toFloat(L, 3));
        return 0;
    }
    // Arguments that are not exactly two numbers are held to the point form, so setPosition(5)
    // raises an error about a missing point and not about a missing y.
    Node* node = ArgCheck(L).object(type::Node).value(type::Point).requireSelf<Node>();
    node->setPosition(toValue<Point>(L, 2));
    return 0;
}

// node:runAction(action) -> the action
int nodeRunAction(lua_State* L) {
    Node* node = ArgCheck(L).object(type::Node).requiredObject(type::Action).requireSelf<Node>();
    // What the engine returns is pushed, so a script can create and start an action in one line
    // and keep the result for stopAction later.
    push(L, node->runAction(toObject<Action>(L, 2)));
    return 1;
}

// node:stopAction(action)
int nodeStopAction(lua_State* L) {
    Node* node = ArgCheck(L).object(type::Node).requiredObject(type::Action).requireSelf<Node>();
    // The action itself identifies what to stop. To stop one by its tag, scripts use
    // stopActionByTag, which is generated from its member pointer below.
    node->stopAction(toObject<Action>(L, 2));
    return 0;
}

// tern.LayerColour:create([colour [, width, height]])
int layerColourCreate(lua_State* L) {
    // The forms are tried from shortest to longest. The first two only probe with end(), and each
    // probe starts a new ArgCheck because the one before has already moved along the arguments.
    if (ArgCheck(L).classTable(type::LayerColour).end()) {
        push(L, LayerColour::create());
    } else if (ArgCheck(L).classTable(type::LayerColour).value(type::Rgba).end()) {
        push(L, LayerColour::create(toValue<Rgba>(L, 2)));
    } else {
        // The last form is required and not probed, so a call that fits none of the three raises
        // its error here. Width and height go together: create(colour, 100) is refused.
        ArgCheck(L).classTable(type::LayerColour).value(type::Rgba).number().number().require();
        push(L, LayerColour::create(toValue<Rgba>(L, 2), toFloat(L, 3), toFloat(L, 4)));
    }
    return 1;
}

// tern.LayerGradient:create(start, end [, vector])
int layerGradientCreate(lua_State* L) {
    ArgCheck check(L);
    // Both colours are needed in either form, so they are tested once. Slot 4 then decides whether
    // a vector has to be tested as well.
    check.classTable(type::LayerGradient).value(type::Rgba).value(type::Rgba);
    // The check must be closed with require() in each branch, before the colours are read.
    if (lua_isnone(L, 4)) {
        check.require();
        push(L, LayerGradient::create(toValue<Rgba>(L, 2), toValue<Rgba>(L, 3)));
    } else {
        // The branch is taken as soon as something is in slot 4, so a fourth argument of the wrong
        // type is an error and is not ignored.
        check.value(type::Point).require();
        push(L,
             LayerGradient::create(toValue<Rgba>(L, 2), toValue<Rgba>(L, 3), toValue<Point>(L, 4)));
    }
    return 1;
}

// tern.Sprite:create([file [, rect]]) -> the sprite, or nil when the file cannot be loaded.
int spriteCreate(lua_State* L) {
    ArgCheck check(L);
    check.classTable(type::Sprite);
    // The form follows from how many arguments were passed, not from their types. An explicit nil
    // counts as passed, so create(nil) goes to the string check and is not treated as create().
    if (lua_isnone(L, 2)) {
        check.require();
        push(L, Sprite::create());
    } else if (lua_isnone(L, 3)) {
        check.string().require();
        push(L, Sprite::create(toString(L, 2)));
    } else {
        // A rect can be given only together with a file, since it is looked for in slot 3, after
        // the name.
        check.string().value(type::Rect).require();
        push(L, Sprite::create(toString(L, 2), toValue<Rect>(L, 3)));
    }
    return 1;
}

// tern.TtfLabel:create([text, fontName, fontSize]) -> the label, or nil for an empty font name or a
// size of 0 or less.
int ttfLabelCreate(lua_State* L) {
    // All three values are passed or none. create() matches here, while create("Hi") falls through
    // to the required form and raises an error for the missing font name.
    if (ArgCheck(L).classTable(type::TtfLabel).end()) {
        push(L, TtfLabel::create());
        return 1;
    }
    ArgCheck(L).classTable(type::TtfLabel).string().string().number().require();
    // Slots 2, 3 and 4 are the text, the font name and the size, in the same order as in the
    // engine call.
    push(L, TtfLabel::create(toString(L, 2), toString(L, 3), toFloat(L, 4)));
    return 1;
}

}  // namespace

// Works in three steps: classes, type names, then methods. openEngineBindings runs it after the
// base and value bindings and before the actions.
void openNodeBindings(lua_State* L) {
    registerObjectClasses<Node, Scene, Layer, LayerColour, LayerGradient, Sprite, TtfLabel,
                          ProgressTimer>();
    // Action and the value types are declared here as well, because functions above test arguments
    // against them: runAction takes an Action, setPosition a Point, Sprite:create a Rect and
    // LayerColour:create an Rgba.
    declareTypes(L, {type::Node, type::Scene, type::Layer, type::LayerColour, type::LayerGradient,
                     type::Sprite, type::TtfLabel, type::ProgressTimer, type::Action, type::Point,
                     type::Size, type::Rect, type::Rgb, type::Rgba});
    // The template is picked by the shape of the call, not by the method's name. getter reads
    // without arguments, setter passes one value and returns nothing, query passes a value and
    // returns a result, and action does neither. That is why stopActionByTag is bound with setter.
    // Methods with optional arguments or several forms have a function of their own above.
    registerClass<Node>(L, nullptr,
                        {{"create", factoryFunction<&Node::create>},
                         {"addChild", nodeAddChild},
                         {"removeChild", nodeRemoveChild},
                         {"removeChildByTag", nodeRemoveChildByTag},
                         {"removeAllChildren", nodeRemoveAllChildren},
                         {"removeFromParent", nodeRemoveFromParent},
                         {"childByTag", query<&Node::childByTag>},
                         {"children", nodeChildren},
                         {"childrenCount", getter<&Node::childrenCount>},
                         {"parent", getter<&Node::parent>},
                         {"tag", getter<&Node::tag>},
                         {"setTag", setter<&Node::setTag>},
                         {"zOrder", getter<&Node::zOrder>},
                         {"setZOrder", setter<&Node::setZOrder>},
                         {"position", getter<&Node::position>},
                         {"setPosition", nodeSetPosition},
                         {"anchorPoint", getter<&Node::anchorPoint>},
                         {"setAnchorPoint", setter<&Node::setAnchorPoint>},
                         {"contentSize", getter<&Node::contentSize>},
                         {"setContentSize", setter<&Node::setContentSize>},
                         {"boundingBox", getter<&Node::boundingBox>},
                         {"isVisible", getter<&Node::isVisible>},
                         {"setVisible", setter<&Node::setVisible>},
                         {"scale", getter<&Node::scale>},
                         {"setScale", setter<&Node::setScale>},
                         {"rotation", getter<&Node::rotation>},
                         {"setRotation", setter<&Node::setRotation>},
                         {"opacity", getter<&Node::opacity>},
                         {"setOpacity", setter<&Node::setOpacity>},
                         {"colour", getter<&Node::colour>},
                         {"setColour", setter<&Node::setColour>},
                         {"convertToNodeSpace", query<&Node::convertToNodeSpace>},
                         {"convertToWorldSpace", query<&Node::convertToWorldSpace>},
                         {"isRunning", getter<&Node::isRunning>},
                         {"runAction", nodeRunAction},
                         {"stopAction", nodeStopAction},
                         {"stopActionByTag", setter<&Node::stopActionByTag>},
                         {"stopAllActions", action<&Node::stopAllActions>},
                         {"actionByTag", query<&Node::actionByTag>},
                         {"numberOfRunningActions", getter<&Node::numberOfRunningActions>}});
    registerClass<Scene>(L, nullptr, {{"create", factoryFunction<&Scene::create>}});
    registerClass<Layer>(L, nullptr,
                         {{"create", factoryFunction<&Layer::create>},
                          {"isTouchEnabled", getter<&Layer::isTouchEnabled>},
                          {"setTouchEnabled", setter<&Layer::setTouchEnabled>},
                          {"touchPriority", getter<&Layer::touchPriority>},
                          {"setTouchPriority", setter<&Layer::setTouchPriority>},
                          {"isKeypadEnabled", getter<&Layer::isKeypadEnabled>},
                          {"setKeypadEnabled", setter<&Layer::setKeypadEnabled>}});
    // Only create is added here, by hand because of its three forms.
    registerClass<LayerColour>(L, nullptr, {{"create", layerColourCreate}});
    registerClass<LayerGradient>(L, nullptr,
                                 {{"create", layerGradientCreate},
                                  {"endColour", getter<&LayerGradient::endColour>},
                                  {"setEndColour", setter<&LayerGradient::setEndColour>},
                                  {"vector", getter<&LayerGradient::vector>},
                                  {"setVector", setter<&LayerGradient::setVector>}});
    // The two factories are bound differently: create has optional arguments and needs
    // spriteCreate, while createWithSpriteFrameName has a single form that a template can read
    // from its signature.
    registerClass<Sprite>(
        L, nullptr,
        {{"create", spriteCreate},
         {"createWithSpriteFrameName", factoryFunction<&Sprite::createWithSpriteFrameName>},
         {"textureRect", getter<&Sprite::textureRect>},
         {"isFlipX", getter<&Sprite::isFlipX>},
         {"setFlipX", setter<&Sprite::setFlipX>},
         {"isFlipY", getter<&Sprite::isFlipY>},
         {"setFlipY", setter<&Sprite::setFlipY>}});
    // create is written by hand for its empty form. A label made without arguments can be filled
    // in afterwards through setString, setFontName and setFontSize.
    registerClass<TtfLabel>(L, nullptr,
                            {{"create", ttfLabelCreate},
                             {"setString", setter<&TtfLabel::setString>},
                             {"string", getter<&TtfLabel::string>},
                             {"fontName", getter<&TtfLabel::fontName>},
                             {"setFontName", setter<&TtfLabel::setFontName>},
                             {"fontSize", getter<&TtfLabel::fontSize>},
                             {"setFontSize", setter<&TtfLabel::setFontSize>}});
    // This class needs no function of its own: the factory, the reads and the writes are all
    // generated from member pointers.
    registerClass<ProgressTimer>(L, nullptr,
                                 {{"create", factoryFunction<&ProgressTimer::create>},
                                  {"sprite", getter<&ProgressTimer::sprite>},
                                  {"percentage", getter<&ProgressTimer::percentage>},
                                  {"setPercentage", setter<&ProgressTimer::setPercentage>},
                                  {"midpoint", getter<&ProgressTimer::midpoint>},
                                  {"setMidpoint", setter<&ProgressTimer::setMidpoint>}});
}

}  // namespace tern::lua
