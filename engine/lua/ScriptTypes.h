// The script type of each engine class and value, for the templates that push and check natives
// by their C++ type (ScriptType<Node>::name is "tern.Node"); the names themselves are in
// engine/script/ScriptTypeNames.h. Classes are only declared here, so every layer that binds
// functions reaches the whole table. A class of another binding (the shell's) adds its row the same
// way, with its script base (ScriptClass).
#pragma once

#include <type_traits>

#include "engine/base/Colour.h"
#include "engine/base/Geometry.h"
#include "engine/script/ScriptTypeNames.h"

namespace tern {

class Object;
class String;
class Array;
class Dictionary;
class Node;
class Scene;
class Layer;
class LayerColour;
class LayerGradient;
class Sprite;
class TtfLabel;
class ProgressTimer;
class Action;
class FiniteTimeAction;
class ActionInterval;
class ActionInstant;
class CallFunc;
class Sequence;
class Repeat;
class RepeatForever;
class DelayTime;
class MoveTo;
class MoveBy;
class ScaleTo;
class RotateTo;
class FadeTo;
class FadeIn;
class FadeOut;
class ProgressTo;
class Touch;
class Texture;
class SpriteFrame;
class Director;
class GLView;
class MenuItem;
class MenuItemSprite;
class MenuItemImage;
class MenuItemLabel;
class MenuItemFont;
class MenuItemAtlasFont;
class MenuItemToggle;
class Menu;
class Control;
class ControlButton;
class EditBox;
class NinePatchSprite;
class ScrollView;
class TableView;
class TableViewCell;
class BitmapFontLabel;
class LabelAtlas;
class ParticleSystemQuad;
class TextInputNode;
class LayoutReader;
class LayoutAnimationManager;
class LayoutFileNode;
class NodeLoaderLibrary;
class NodeLoader;
class AudioDelegate;

namespace lua {

template <const char* typeName>
struct TypeName {
    static constexpr const char* name = typeName;
};

template <typename T>
struct ScriptType;

// The row of a class bound in the root module: its script name and its script base (void for
// none), from which its registration takes both.
template <const char* typeName, typename BaseClass>
struct ScriptClass : TypeName<typeName> {
    using Base = BaseClass;
};

// The script name of T's base ("" for none).
template <typename T>
constexpr const char* scriptBaseName() {
    using Base = typename ScriptType<T>::Base;
    if constexpr (std::is_void_v<Base>) {
        return "";
    } else {
        return ScriptType<Base>::name;
    }
}

#define TERN_SCRIPT_TYPE(Class) \
    template <>                 \
    struct ScriptType<Class> : TypeName<scripttype::Class> {};

TERN_SCRIPT_TYPE(Object)
TERN_SCRIPT_TYPE(String)
TERN_SCRIPT_TYPE(Array)
TERN_SCRIPT_TYPE(Dictionary)
TERN_SCRIPT_TYPE(Node)
TERN_SCRIPT_TYPE(Scene)
TERN_SCRIPT_TYPE(Layer)
TERN_SCRIPT_TYPE(LayerColour)
TERN_SCRIPT_TYPE(LayerGradient)
TERN_SCRIPT_TYPE(Sprite)
TERN_SCRIPT_TYPE(TtfLabel)
TERN_SCRIPT_TYPE(ProgressTimer)
TERN_SCRIPT_TYPE(Action)
TERN_SCRIPT_TYPE(FiniteTimeAction)
TERN_SCRIPT_TYPE(ActionInterval)
TERN_SCRIPT_TYPE(ActionInstant)
TERN_SCRIPT_TYPE(CallFunc)
TERN_SCRIPT_TYPE(Sequence)
TERN_SCRIPT_TYPE(Repeat)
TERN_SCRIPT_TYPE(RepeatForever)
TERN_SCRIPT_TYPE(DelayTime)
TERN_SCRIPT_TYPE(MoveTo)
TERN_SCRIPT_TYPE(MoveBy)
TERN_SCRIPT_TYPE(ScaleTo)
TERN_SCRIPT_TYPE(RotateTo)
TERN_SCRIPT_TYPE(FadeTo)
TERN_SCRIPT_TYPE(FadeIn)
TERN_SCRIPT_TYPE(FadeOut)
TERN_SCRIPT_TYPE(ProgressTo)
TERN_SCRIPT_TYPE(Touch)
TERN_SCRIPT_TYPE(Texture)
TERN_SCRIPT_TYPE(SpriteFrame)
TERN_SCRIPT_TYPE(Director)
TERN_SCRIPT_TYPE(GLView)
TERN_SCRIPT_TYPE(MenuItem)
TERN_SCRIPT_TYPE(MenuItemSprite)
TERN_SCRIPT_TYPE(MenuItemImage)
TERN_SCRIPT_TYPE(MenuItemLabel)
TERN_SCRIPT_TYPE(MenuItemFont)
TERN_SCRIPT_TYPE(MenuItemAtlasFont)
TERN_SCRIPT_TYPE(MenuItemToggle)
TERN_SCRIPT_TYPE(Menu)
TERN_SCRIPT_TYPE(Control)
TERN_SCRIPT_TYPE(ControlButton)
TERN_SCRIPT_TYPE(EditBox)
TERN_SCRIPT_TYPE(NinePatchSprite)
TERN_SCRIPT_TYPE(ScrollView)
TERN_SCRIPT_TYPE(TableView)
TERN_SCRIPT_TYPE(TableViewCell)
TERN_SCRIPT_TYPE(BitmapFontLabel)
TERN_SCRIPT_TYPE(LabelAtlas)
TERN_SCRIPT_TYPE(ParticleSystemQuad)
TERN_SCRIPT_TYPE(TextInputNode)
TERN_SCRIPT_TYPE(LayoutReader)
TERN_SCRIPT_TYPE(LayoutAnimationManager)
TERN_SCRIPT_TYPE(LayoutFileNode)
TERN_SCRIPT_TYPE(NodeLoaderLibrary)
TERN_SCRIPT_TYPE(NodeLoader)
TERN_SCRIPT_TYPE(AudioDelegate)
TERN_SCRIPT_TYPE(Point)
TERN_SCRIPT_TYPE(Size)
TERN_SCRIPT_TYPE(Rect)
TERN_SCRIPT_TYPE(AffineTransform)
TERN_SCRIPT_TYPE(Rgb)
TERN_SCRIPT_TYPE(Rgba)
TERN_SCRIPT_TYPE(BezierConfig)

#undef TERN_SCRIPT_TYPE

// Values are copied into script-owned userdata; everything else is an engine object or service.
template <typename T>
inline constexpr bool isScriptValue = false;
template <>
inline constexpr bool isScriptValue<Point> = true;
template <>
inline constexpr bool isScriptValue<Size> = true;
template <>
inline constexpr bool isScriptValue<Rect> = true;
template <>
inline constexpr bool isScriptValue<AffineTransform> = true;
template <>
inline constexpr bool isScriptValue<Rgb> = true;
template <>
inline constexpr bool isScriptValue<Rgba> = true;
template <>
inline constexpr bool isScriptValue<BezierConfig> = true;

}  // namespace lua
}  // namespace tern
