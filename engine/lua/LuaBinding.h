// Small helpers that every engine binding uses in the same way: argument checks in tolua++'s
// manner, conversions, pushes by C++ type, and the two script errors of a wrapper. They hold no
// texts of their callers, so other bindings can build their own conventions on them.
#pragma once

#include <tolua++.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/base/Object.h"
#include "engine/lua/LuaObjectPush.h"
#include "engine/lua/LuaTexts.h"
#include "engine/lua/ScriptTypes.h"

namespace tern::lua {

// --- conversions -------------------------------------------------------------------------------

// Numbers arrive as doubles: an int takes the value truncated toward zero (clamped to the int
// range, NaN as 0), a float the value rounded to float.
int toInt(lua_State* L, int lo);
float toFloat(lua_State* L, int lo);
uint8_t toByte(lua_State* L, int lo);  // truncated, clamped to 0..255
bool toBoolean(lua_State* L, int lo);
std::string toString(lua_State* L, int lo);

template <typename T>
T* toObject(lua_State* L, int lo) {
    return static_cast<T*>(tolua_tousertype(L, lo, nullptr));
}

// The value at `lo` (checked first); a default value for nil.
template <typename T>
T toValue(lua_State* L, int lo) {
    const T* value = static_cast<const T*>(tolua_tousertype(L, lo, nullptr));
    return value ? *value : T{};
}

// tolua_isusertype without its pass for nil: nil fails and is reported as nil for `type`.
int isUserTypeNotNil(lua_State* L, int lo, const char* type, tolua_Error* error);

// How a parameter of C++ type T is checked and converted.
template <typename T, typename = void>
struct Arg;
template <>
struct Arg<bool> {
    static int check(lua_State* L, int lo, tolua_Error* e) { return tolua_isboolean(L, lo, 0, e); }
    static bool to(lua_State* L, int lo) { return toBoolean(L, lo); }
};
template <>
struct Arg<int> {
    static int check(lua_State* L, int lo, tolua_Error* e) { return tolua_isnumber(L, lo, 0, e); }
    static int to(lua_State* L, int lo) { return toInt(L, lo); }
};
// Negative numbers count as 0.
template <>
struct Arg<unsigned> {
    static int check(lua_State* L, int lo, tolua_Error* e) { return tolua_isnumber(L, lo, 0, e); }
    static unsigned to(lua_State* L, int lo) {
        int value = toInt(L, lo);
        return value > 0 ? static_cast<unsigned>(value) : 0;
    }
};
template <>
struct Arg<float> {
    static int check(lua_State* L, int lo, tolua_Error* e) { return tolua_isnumber(L, lo, 0, e); }
    static float to(lua_State* L, int lo) { return toFloat(L, lo); }
};
template <>
struct Arg<uint8_t> {
    static int check(lua_State* L, int lo, tolua_Error* e) { return tolua_isnumber(L, lo, 0, e); }
    static uint8_t to(lua_State* L, int lo) { return toByte(L, lo); }
};
template <>
struct Arg<std::string> {
    static int check(lua_State* L, int lo, tolua_Error* e) { return tolua_isstring(L, lo, 0, e); }
    static std::string to(lua_State* L, int lo) { return toString(L, lo); }
};
// Values refuse nil.
template <typename T>
struct Arg<T, std::enable_if_t<isScriptValue<T>>> {
    static int check(lua_State* L, int lo, tolua_Error* e) {
        return isUserTypeNotNil(L, lo, ScriptType<T>::name, e);
    }
    static T to(lua_State* L, int lo) { return toValue<T>(L, lo); }
};
// Objects may be nil (null).
template <typename T>
struct Arg<T*> {
    static int check(lua_State* L, int lo, tolua_Error* e) {
        return tolua_isusertype(L, lo, ScriptType<T>::name, 0, e);
    }
    static T* to(lua_State* L, int lo) { return toObject<T>(L, lo); }
};

// --- argument checks ---------------------------------------------------------------------------

// Checks a wrapper's arguments position by position; after the first failure the rest is skipped
// and `error()` holds the record that tolua_error expands. Checks take absolute positions, as
// tolua++'s do.
class ArgCheck {
  public:
    explicit ArgCheck(lua_State* L) : L_(L) {}

    // Position 1 of a class function: the class table of `type`.
    ArgCheck& classTable(const char* type);
    // A user type of `type` or a derived type; nil passes (self is checked after conversion).
    ArgCheck& object(const char* type);
    // A user type that must not be nil (values, and objects that are required).
    ArgCheck& value(const char* type);
    ArgCheck& number();
    ArgCheck& string();
    ArgCheck& boolean();
    // A script function ("LUA_FUNCTION").
    ArgCheck& function();
    // A parameter of C++ type T, as Arg<T> checks it.
    template <typename T>
    ArgCheck& arg() {
        return run([&](int lo) { return Arg<T>::check(L_, lo, &error_); });
    }
    // Trailing parameters that may be left out.
    ArgCheck& optionalNumber();
    ArgCheck& optionalBoolean();
    // The position after the last argument must hold nothing. Returns whether all checks passed.
    bool end();
    // `end()`, raising the argument error when a check failed; the error names `functionName`,
    // or the wrapper's registered name (see boundName) when it is null.
    void require(const char* functionName = nullptr);
    // `require`, then the native self at position 1 (raising the bad-self error for nil or a
    // destroyed object).
    template <typename T>
    T* requireSelf(const char* functionName = nullptr);

    bool ok() const { return ok_; }
    tolua_Error* error() { return &error_; }
    // The next position to check.
    int position() const { return next_; }

  private:
    template <typename Check>
    ArgCheck& run(Check check) {
        if (ok_) ok_ = check(next_) != 0;
        ++next_;
        return *this;
    }

    lua_State* L_;
    int next_ = 1;
    bool ok_ = true;
    tolua_Error error_{};
};

// The name under which the engine's class registration bound the running wrapper ("tern.Node.
// addChild", "tern.point"), kept as the wrapper's first upvalue; "?" for other wrappers.
const char* boundName(lua_State* L);

// Raises the argument error of a failed check: tolua++'s "#f" report, naming `functionName` with
// the argument number and the expected and given types. `format` holds one %s for the name and
// starts with "#f". Never returns.
int raiseArgumentError(lua_State* L, const char* functionName, tolua_Error* error,
                       const char* format = scripttext::BadArguments);

// The native object at position 1 (self); raises the bad-self error naming `functionName` when it
// is nil or its object has died.
void* selfPointer(lua_State* L, const char* functionName);

template <typename T>
T* ArgCheck::requireSelf(const char* functionName) {
    require(functionName);
    return static_cast<T*>(selfPointer(L_, functionName ? functionName : boundName(L_)));
}

// --- pushes ------------------------------------------------------------------------------------

// Pushes a userdata of `typeName` whose storage of `size` bytes lies inside the userdata itself,
// so the script collector frees it with the value; returns that storage. Pushes nil and returns
// null (logged) when the type is not registered.
void* pushValueStorage(lua_State* L, size_t size, const char* typeName);

// A script-owned copy of a value.
template <typename T>
void pushValue(lua_State* L, const T& value) {
    static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= alignof(void*),
                  "values live inside their userdata and are never destroyed explicitly");
    if (void* storage = pushValueStorage(L, sizeof(T), ScriptType<T>::name)) new (storage) T(value);
}

// Pushes by C++ type: numbers, booleans, strings, values (copied) and engine objects (through the
// object-identity push, under the type name of the static type).
inline void push(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
}
inline void push(lua_State* L, int value) {
    lua_pushnumber(L, value);
}
inline void push(lua_State* L, unsigned value) {
    lua_pushnumber(L, value);
}
inline void push(lua_State* L, long value) {
    lua_pushnumber(L, static_cast<lua_Number>(value));
}
inline void push(lua_State* L, unsigned long value) {
    lua_pushnumber(L, static_cast<lua_Number>(value));
}
inline void push(lua_State* L, float value) {
    lua_pushnumber(L, value);
}
inline void push(lua_State* L, double value) {
    lua_pushnumber(L, value);
}
inline void push(lua_State* L, uint8_t value) {
    lua_pushnumber(L, value);
}
inline void push(lua_State* L, const std::string& value) {
    lua_pushlstring(L, value.data(), value.size());
}
template <typename T>
std::enable_if_t<isScriptValue<T>> push(lua_State* L, const T& value) {
    pushValue(L, value);
}
template <typename T>
std::enable_if_t<std::is_base_of_v<Object, T>> push(lua_State* L, T* object) {
    pushObject(L, object, ScriptType<T>::name);
}

// --- accessor wrappers -------------------------------------------------------------------------

template <typename>
struct MemberFunction;
template <typename C, typename R>
struct MemberFunction<R (C::*)() const> {
    using Class = C;
};
template <typename C>
struct MemberFunction<void (C::*)()> {
    using Class = C;
};
template <typename C, typename A>
struct MemberFunction<void (C::*)(A)> {
    using Class = C;
    using Argument = std::decay_t<A>;
};
template <typename C, typename R, typename A>
struct MemberFunction<R (C::*)(A) const> {
    using Class = C;
    using Argument = std::decay_t<A>;
};

template <typename>
struct FactoryFunction;
template <typename R, typename... A>
struct FactoryFunction<R* (*)(A...)> {
    using Result = R;
    template <auto factory, size_t... I>
    static R* call([[maybe_unused]] lua_State* L, std::index_sequence<I...>) {
        return factory(Arg<std::decay_t<A>>::to(L, static_cast<int>(I) + 2)...);
    }
    static void check(ArgCheck& check) { (check.arg<std::decay_t<A>>(), ...); }
    static constexpr size_t arity = sizeof...(A);
};

// A script function that pushes what the const member function `member` returns.
template <auto member>
int getter(lua_State* L) {
    using Class = typename MemberFunction<decltype(member)>::Class;
    ArgCheck check(L);
    check.object(ScriptType<Class>::name);
    push(L, (check.requireSelf<Class>()->*member)());
    return 1;
}

// A script function that passes its one argument to the member function `member`.
template <auto member>
int setter(lua_State* L) {
    using Class = typename MemberFunction<decltype(member)>::Class;
    using Argument = typename MemberFunction<decltype(member)>::Argument;
    ArgCheck check(L);
    check.object(ScriptType<Class>::name);
    check.arg<Argument>();
    (check.requireSelf<Class>()->*member)(Arg<Argument>::to(L, 2));
    return 0;
}

// A script function that calls the member function `member`, which takes nothing.
template <auto member>
int action(lua_State* L) {
    using Class = typename MemberFunction<decltype(member)>::Class;
    ArgCheck check(L);
    check.object(ScriptType<Class>::name);
    (check.requireSelf<Class>()->*member)();
    return 0;
}

// A script function that pushes what the const member function `member` gives for its one argument.
template <auto member>
int query(lua_State* L) {
    using Class = typename MemberFunction<decltype(member)>::Class;
    using Argument = typename MemberFunction<decltype(member)>::Argument;
    ArgCheck check(L);
    check.object(ScriptType<Class>::name);
    check.arg<Argument>();
    push(L, (check.requireSelf<Class>()->*member)(Arg<Argument>::to(L, 2)));
    return 1;
}

// A class function (position 1: the class table) that pushes what the static `factory` makes from
// the arguments that follow.
template <auto factory>
int factoryFunction(lua_State* L) {
    using Factory = FactoryFunction<decltype(factory)>;
    using Result = typename Factory::Result;
    ArgCheck check(L);
    check.classTable(ScriptType<Result>::name);
    Factory::check(check);
    check.require();
    push(L, Factory::template call<factory>(L, std::make_index_sequence<Factory::arity>{}));
    return 1;
}

// The collector registered with each value type's class, for copies that other bindings make with
// `new`, push with tolua_pushusertype and hand to the collector with tolua_register_gc.
template <typename T>
int collectValue(lua_State* L) {
    delete static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

}  // namespace tern::lua
