// The script type of each engine class between the base objects and the widgets (nodes, actions,
// the director and its services), for the binding templates that push and check natives by their
// C++ type (ScriptType<Node>::name is "tern.Node").
#pragma once

#include "engine/lua/ScriptTypes.h"

namespace tern {

// Declarations are enough, because the classes serve here only as template arguments. Including
// this header therefore pulls in no scene headers, but code that calls members of these classes
// must include their own headers.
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

// The base TypeName carries the name, so each specialisation has an empty body. C++ requires a
// specialisation to be declared before the first use that would instantiate it, so a file that
// pushes or checks one of these classes must include this header first.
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
// Specialisations are chosen by the exact C++ type and are not inherited, so each action class has
// its own entry even where it derives from another one listed here. A new class needs both a
// forward declaration above and an entry in this list.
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
// The name is a template argument and so is fixed at compile time. Looking it up needs no table
// and no object of the class.
template <>
struct ScriptType<Director> : TypeName<scripttype::Director> {};
template <>
struct ScriptType<GLView> : TypeName<scripttype::GLView> {};

}  // namespace lua
}  // namespace tern
