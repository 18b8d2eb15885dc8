// The script type name of each engine class and value, for templates that push and check natives
// by their C++ type (ScriptType<Object>::name is "tern.Object"). This header names the values and
// the base objects; engine/bindings/EngineScriptTypes.h and WidgetScriptTypes.h name the classes
// above them.
#pragma once

#include "engine/base/Colour.h"
#include "engine/base/Geometry.h"
#include "engine/script/ScriptTypeNames.h"

namespace tern {

class Object;
class String;
class Array;
class Dictionary;

namespace lua {

template <const char* typeName>
struct TypeName {
    static constexpr const char* name = typeName;
};

template <typename T>
struct ScriptType;

template <>
struct ScriptType<Object> : TypeName<scripttype::Object> {};
template <>
struct ScriptType<String> : TypeName<scripttype::String> {};
template <>
struct ScriptType<Array> : TypeName<scripttype::Array> {};
template <>
struct ScriptType<Dictionary> : TypeName<scripttype::Dictionary> {};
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
