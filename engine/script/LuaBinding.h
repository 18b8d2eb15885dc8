// Small helpers that every engine binding uses in the same way: argument checks in tolua++'s
// manner, conversions, value pushes and the two script errors of a wrapper. They hold no texts of
// their own callers, so other bindings can build their conventions on them.
#pragma once

#include <tolua++.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

#include "engine/base/Colour.h"
#include "engine/base/Geometry.h"
#include "engine/script/LuaObjectPush.h"
#include "engine/script/ScriptTypeNames.h"

namespace tern::lua {

// Checks a wrapper's arguments position by position; after the first failure the rest is skipped
// and `error()` holds the record that tolua_error expands.
class ArgCheck {
  public:
    explicit ArgCheck(lua_State* L) : L_(L) {}

    // Position 1 of a class function: the class table of `type`.
    ArgCheck& classTable(const char* type);
    // A user type of `type` or a derived type; nil passes (self is checked after conversion).
    ArgCheck& object(const char* type);
    // A value parameter (point, size, colour...): the user type, nil refused.
    ArgCheck& value(const char* type);
    ArgCheck& number();
    ArgCheck& string();
    ArgCheck& boolean();
    // A script function ("LUA_FUNCTION").
    ArgCheck& function();
    // The same checks for trailing parameters that may be left out.
    ArgCheck& optionalObject(const char* type);
    ArgCheck& optionalNumber();
    ArgCheck& optionalBoolean();
    // The position after the last argument must hold nothing. Returns whether all checks passed.
    bool end();
    // `end()`, raising the argument error that names `functionName` when a check failed.
    void require(const char* functionName);
    // `require`, then the native self at position 1 (raising the bad-self error for nil or a
    // destroyed object).
    template <typename T>
    T* requireSelf(const char* functionName);

    bool ok() const { return ok_; }
    tolua_Error* error() { return &error_; }
    // The next position to check.
    int position() const { return next_; }

  private:
    template <typename Check>
    ArgCheck& run(Check check);

    lua_State* L_;
    int next_ = 1;
    bool ok_ = true;
    tolua_Error error_{};
};

// Raises the argument error of a failed check: tolua++'s "#f" report, naming `functionName` with
// the argument number and the expected and given types. Never returns.
int raiseArgumentError(lua_State* L, const char* functionName, tolua_Error* error);

// The native object at position 1 (self); raises the bad-self error when it is nil or the object
// has died.
template <typename T>
T* self(lua_State* L, const char* functionName);
void* selfPointer(lua_State* L, const char* functionName);

template <typename T>
T* toObject(lua_State* L, int lo) {
    return static_cast<T*>(tolua_tousertype(L, lo, nullptr));
}

// Numbers arrive as doubles: an int takes the value truncated toward zero (clamped to the int
// range, NaN as 0), a float the value rounded to float.
int toInt(lua_State* L, int lo);
float toFloat(lua_State* L, int lo);
uint8_t toByte(lua_State* L, int lo);  // clamped to 0..255
bool toBoolean(lua_State* L, int lo);
std::string toString(lua_State* L, int lo);

// Value types: scripts get their own copies.
template <typename T>
struct ValueType;
template <>
struct ValueType<Point> {
    static constexpr const char* name = scripttype::Point;
};
template <>
struct ValueType<Size> {
    static constexpr const char* name = scripttype::Size;
};
template <>
struct ValueType<Rect> {
    static constexpr const char* name = scripttype::Rect;
};
template <>
struct ValueType<AffineTransform> {
    static constexpr const char* name = scripttype::AffineTransform;
};
template <>
struct ValueType<Rgb> {
    static constexpr const char* name = scripttype::Rgb;
};
template <>
struct ValueType<Rgba> {
    static constexpr const char* name = scripttype::Rgba;
};
template <>
struct ValueType<BezierConfig> {
    static constexpr const char* name = scripttype::BezierConfig;
};

// Pushes a userdata of `typeName` whose storage of `size` bytes lies inside the userdata itself,
// so the script collector frees it with the value; returns that storage. Pushes nil and returns
// null (logged) when the type is not registered.
void* pushValueStorage(lua_State* L, size_t size, const char* typeName);

// Pushes a script-owned copy of `value`.
template <typename T>
void pushValue(lua_State* L, const T& value) {
    static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= alignof(void*),
                  "values live inside their userdata and are never destroyed explicitly");
    if (void* storage = pushValueStorage(L, sizeof(T), ValueType<T>::name)) new (storage) T(value);
}

// The value at `lo` (checked with ArgCheck::value first); a default value for nil.
template <typename T>
T toValue(lua_State* L, int lo) {
    const T* value = static_cast<const T*>(tolua_tousertype(L, lo, nullptr));
    return value ? *value : T{};
}

// The collector registered with each value type's class, for copies that other bindings make with
// `new`, push with tolua_pushusertype and hand to the collector with tolua_register_gc.
template <typename T>
int collectValue(lua_State* L) {
    delete static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

template <typename T>
T* self(lua_State* L, const char* functionName) {
    return static_cast<T*>(selfPointer(L, functionName));
}

template <typename T>
T* ArgCheck::requireSelf(const char* functionName) {
    require(functionName);
    return self<T>(L_, functionName);
}

}  // namespace tern::lua
