// The script type name of each engine class and value, for templates that push and check natives
// by their C++ type (ScriptType<Node>::name is "tern.Node").
#pragma once

#include "engine/base/Colour.h"
#include "engine/base/Geometry.h"
#include "engine/script/ScriptTypeNames.h"

namespace tern {

// Declarations are enough here because ScriptType uses the class only as a tag and never looks
// inside it. The header therefore needs no engine class's own header, and a class can be listed
// without its size or bases being known.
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

namespace lua {

// The name is a template argument, so each scripttype constant must be a character array with
// static storage. A string literal, or a pointer to one, is not allowed in that place and would
// not compile.
template <const char* typeName>
struct TypeName {
    static constexpr const char* name = typeName;
};

// Declared without a body, so asking for the name of a type that has no specialisation is a
// compile error and not a wrong name at run time. Matching is exact: a class derived from Node
// does not pick up Node's entry, and neither does const Node.
template <typename T>
struct ScriptType;

// A new engine class needs its declaration above and an entry here, and the entry must come before
// the first use of ScriptType for that class. The entry has no content of its own; name is
// inherited from TypeName and points at the scripttype array.
template <>
struct ScriptType<Object> : TypeName<scripttype::Object> {};
template <>
struct ScriptType<String> : TypeName<scripttype::String> {};
template <>
struct ScriptType<Array> : TypeName<scripttype::Array> {};
template <>
struct ScriptType<Dictionary> : TypeName<scripttype::Dictionary> {};
template <>
struct ScriptType<Node> : TypeName<scripttype::Node> {};
template <>
struct ScriptType<Scene> : TypeName<scripttype::Scene> {};
template <>
struct ScriptType<Layer> : TypeName<scripttype::Layer> {};
template <>
struct ScriptType<LayerColour> : TypeName<scripttype::LayerColour> {};
template <>
struct ScriptType<LayerGradient> : TypeName<scripttype::LayerGradient> {};
template <>
struct ScriptType<Sprite> : TypeName<scripttype::Sprite> {};
template <>
struct ScriptType<TtfLabel> : TypeName<scripttype::TtfLabel> {};
template <>
struct ScriptType<ProgressTimer> : TypeName<scripttype::ProgressTimer> {};
template <>
struct ScriptType<Action> : TypeName<scripttype::Action> {};
template <>
struct ScriptType<FiniteTimeAction> : TypeName<scripttype::FiniteTimeAction> {};
template <>
struct ScriptType<ActionInterval> : TypeName<scripttype::ActionInterval> {};
template <>
struct ScriptType<ActionInstant> : TypeName<scripttype::ActionInstant> {};
template <>
struct ScriptType<CallFunc> : TypeName<scripttype::CallFunc> {};
template <>
struct ScriptType<Sequence> : TypeName<scripttype::Sequence> {};
template <>
struct ScriptType<Repeat> : TypeName<scripttype::Repeat> {};
template <>
struct ScriptType<RepeatForever> : TypeName<scripttype::RepeatForever> {};
template <>
struct ScriptType<DelayTime> : TypeName<scripttype::DelayTime> {};
template <>
struct ScriptType<MoveTo> : TypeName<scripttype::MoveTo> {};
template <>
struct ScriptType<MoveBy> : TypeName<scripttype::MoveBy> {};
template <>
struct ScriptType<ScaleTo> : TypeName<scripttype::ScaleTo> {};
template <>
struct ScriptType<RotateTo> : TypeName<scripttype::RotateTo> {};
template <>
struct ScriptType<FadeTo> : TypeName<scripttype::FadeTo> {};
template <>
struct ScriptType<FadeIn> : TypeName<scripttype::FadeIn> {};
template <>
struct ScriptType<FadeOut> : TypeName<scripttype::FadeOut> {};
template <>
struct ScriptType<ProgressTo> : TypeName<scripttype::ProgressTo> {};
template <>
struct ScriptType<Touch> : TypeName<scripttype::Touch> {};
template <>
struct ScriptType<Texture> : TypeName<scripttype::Texture> {};
template <>
struct ScriptType<SpriteFrame> : TypeName<scripttype::SpriteFrame> {};
template <>
struct ScriptType<Director> : TypeName<scripttype::Director> {};
template <>
struct ScriptType<GLView> : TypeName<scripttype::GLView> {};

// These types come from the included headers, not from the declarations above. Each one also needs
// an isScriptValue entry further down; without it the name still resolves, but the type counts as
// an engine object.
template <>
struct ScriptType<Point> : TypeName<scripttype::Point> {};
template <>
struct ScriptType<Size> : TypeName<scripttype::Size> {};
template <>
struct ScriptType<Rect> : TypeName<scripttype::Rect> {};
template <>
struct ScriptType<AffineTransform> : TypeName<scripttype::AffineTransform> {};
template <>
struct ScriptType<Rgb> : TypeName<scripttype::Rgb> {};
template <>
struct ScriptType<Rgba> : TypeName<scripttype::Rgba> {};
template <>
struct ScriptType<BezierConfig> : TypeName<scripttype::BezierConfig> {};

// Values are copied into script-owned userdata; everything else is an engine object or service.
template <typename T>
inline constexpr bool isScriptValue = false;
// Forgetting a line here gives no error, because the general case answers false for a type that is
// not listed. inline lets the files that include this header share one definition.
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
