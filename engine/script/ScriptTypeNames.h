// The script type names of the engine's classes and values, in one place so that bindings, pushes
// and handler arguments refer to them by constant. docs/script-types.md lists them with their
// bases.
#pragma once

namespace tern::scripttype {

// The type name that the function-argument check reports ("expected 'LUA_FUNCTION'").
inline constexpr const char* Function = "LUA_FUNCTION";

// The module table under which the engine's classes and constructors are registered.
inline constexpr const char* Module = "tern";

// Objects (reference counted).
inline constexpr const char* Object = "tern.Object";
inline constexpr const char* String = "tern.String";
inline constexpr const char* Array = "tern.Array";
inline constexpr const char* Dictionary = "tern.Dictionary";

// Values (copied into script-owned userdata with a collector).
inline constexpr const char* Point = "tern.Point";
inline constexpr const char* Size = "tern.Size";
inline constexpr const char* Rect = "tern.Rect";
inline constexpr const char* AffineTransform = "tern.AffineTransform";
inline constexpr const char* Rgb = "tern.Rgb";
inline constexpr const char* Rgba = "tern.Rgba";
inline constexpr const char* BezierConfig = "tern.BezierConfig";

}  // namespace tern::scripttype
