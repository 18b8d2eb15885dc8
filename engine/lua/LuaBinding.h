// The one binding toolkit, used by the engine's bindings and the shell's alike: argument checks in
// tolua++'s manner, conversions, pushes, and the two script errors of a wrapper. Most functions are
// one row that checks, converts, calls and pushes by the native function's signature:
//
//   {"send", memberFunction<&MyClient::send, kShellErrors>}
//
// A function with logic of its own is a wrapper of a few uniform lines:
//
//   int lua_MyClient_send(lua_State* L) {
//       ArgCheck args(L, kShellErrors);
//       MyClient* self = args.object(kMyClient).string().requireSelf<MyClient>();
//       self->send(toCString(L, 2));
//       return 0;
//   }
//
// Arguments are checked in order, and nothing may follow the last one; position 1 is the class
// table of a class function (`classTable`) or self of a member function (`object`). An object
// check lets nil through; a value check and a required-object check do not. An overload whose
// checks fail calls the wrapper registered before it under the same name instead of reporting
// (`if (!args....end()) return previousOverload(L);`, or a row's `fallback`), down to the first,
// which reports. The error texts are the caller's convention (ErrorTexts); the engine's own are the
// default. The name an error reports is the one the registration gave the function (boundName)
// unless the wrapper names another.
//
// The raising functions (require, requireSelf, raiseArgumentError) do not return. Call them while
// no C++ object with a destructor is alive in the wrapper: the script error unwinds past it.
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
#include "engine/lua/ScriptReferences.h"
#include "engine/lua/ScriptTypes.h"

namespace tern::lua {

// --- conversions -------------------------------------------------------------------------------

// Numbers arrive as doubles: an int takes the value truncated toward zero (clamped to the int
// range, NaN as 0), a float the value rounded to float.
int toInt(lua_State* L, int lo);
float toFloat(lua_State* L, int lo);
uint8_t toByte(lua_State* L, int lo);  // truncated, clamped to 0..255
bool toBoolean(lua_State* L, int lo);
std::string toString(lua_State* L, int lo);   // a copy; "" for nil
const char* toCString(lua_State* L, int lo);  // the script's own text; null for nil

// Whether the metatable at `metatable` is that of `typeName` or of a class derived from it.
bool isOfType(lua_State* L, int metatable, const char* typeName);
// Whether the value at `lo` stands for an engine object: a userdata of tern.Object or a class
// derived from it. Such a value carries the address of its object's tern::Object.
bool holdsEngineObject(lua_State* L, int lo);

// The native object at `lo`. An engine object is checked against the class it is: a value that
// names another class (a cast, a wrong push) reads as null, never as a wrong object.
template <typename T>
T* toObject(lua_State* L, int lo) {
    if constexpr (std::is_base_of_v<Object, T>) {
        if (!holdsEngineObject(L, lo)) return nullptr;
        return dynamic_cast<T*>(static_cast<Object*>(tolua_tousertype(L, lo, nullptr)));
    } else {
        return static_cast<T*>(tolua_tousertype(L, lo, nullptr));
    }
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
// The script's own text, valid while the wrapper runs; null for nil.
template <>
struct Arg<const char*> {
    static int check(lua_State* L, int lo, tolua_Error* e) { return tolua_isstring(L, lo, 0, e); }
    static const char* to(lua_State* L, int lo) { return toCString(L, lo); }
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

// The two script errors of a wrapper, each with one %s for the function's name. `badArguments`
// starts with "#f", which makes tolua++ add the argument number with the expected and given type.
struct ErrorTexts {
    const char* badArguments;
    const char* badSelf;
};
inline constexpr ErrorTexts kEngineErrors{texts::lua::kBadArguments, texts::lua::kBadSelf};

// Checks a wrapper's arguments position by position; after the first failure the rest is skipped
// and `error()` holds the record that tolua_error expands. Checks take absolute positions, as
// tolua++'s do.
class ArgCheck {
  public:
    explicit ArgCheck(lua_State* L, const ErrorTexts& texts = kEngineErrors)
        : L_(L), texts_(texts) {}

    // Position 1 of a class function: the class table of `type`.
    ArgCheck& classTable(const char* type);
    // A user type of `type` or a derived type; nil passes (self is checked after conversion).
    ArgCheck& object(const char* type);
    // The same, but nil fails: an object the native function requires.
    ArgCheck& requiredObject(const char* type);
    // A value (point, size, rectangle, colour, bezier configuration); nil fails.
    ArgCheck& value(const char* type);
    ArgCheck& number();
    ArgCheck& string();
    ArgCheck& boolean();
    // A script function ("LUA_FUNCTION").
    ArgCheck& function();
    // A position that takes any value, or none, unchecked.
    ArgCheck& any();
    // A parameter of C++ type T, as Arg<T> checks it.
    template <typename T>
    ArgCheck& arg() {
        return run([&](int lo) { return Arg<T>::check(L_, lo, &error_); });
    }
    // Trailing parameters that may be left out.
    ArgCheck& optionalNumber();
    ArgCheck& optionalBoolean();
    // The position after the last argument must hold nothing. Returns whether all checks passed;
    // a second call checks nothing more.
    bool end();
    // `end()`, raising the bad-arguments error when a check failed; the error names
    // `functionName`, or the wrapper's registered name (see boundName) when it is null.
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
    ErrorTexts texts_;
    int next_ = 1;
    bool ok_ = true;
    bool ended_ = false;
    tolua_Error error_{};
};

// The name that the class registration gave the running wrapper for its errors ("tern.Node.
// addChild", "tern.point", "send"), kept as the wrapper's first upvalue; "?" for other wrappers.
const char* boundName(lua_State* L);

// Raises the argument error of a failed check: tolua++'s "#f" report, naming `functionName` with
// the argument number and the expected and given types. `format` holds one %s for the name and
// starts with "#f". Never returns.
int raiseArgumentError(lua_State* L, const char* functionName, tolua_Error* error,
                       const char* format = texts::lua::kBadArguments);

// The native pointer at position 1 (self), unchecked; raises `badSelf` naming `functionName` when
// it is nil or its object has died. For the few classes whose values are no engine objects.
void* selfPointer(lua_State* L, const char* functionName, const char* badSelf);
// Raises `badSelf` naming `functionName`. Never returns.
int raiseBadSelf(lua_State* L, const char* functionName, const char* badSelf);

template <typename T>
T* ArgCheck::requireSelf(const char* functionName) {
    require(functionName);
    T* self = toObject<T>(L_, 1);
    if (!self) raiseBadSelf(L_, functionName ? functionName : boundName(L_), texts_.badSelf);
    return self;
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

// The two object pushes. The identity push (pushIdentity, LuaObjectPush.h) keeps one script value
// per live engine object; the plain push is tolua++'s user-type push under the declared type, a new
// script value each time. Null pushes nil either way.
inline void pushPlain(lua_State* L, void* object, const char* typeName) {
    tolua_pushusertype(L, object, typeName);
}

// Hands the value on top of the stack to the script collector: the class's collector deletes it
// when the script lets it go ("new_local", script-owned copies).
inline void giveToCollector(lua_State* L) {
    tolua_register_gc(L, lua_gettop(L));
}

// Pushes by C++ type: numbers, booleans, strings (nil for a null C string), values (copied) and
// engine objects (through the identity push, under the type name of the static type).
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
inline void push(lua_State* L, const char* value) {
    tolua_pushstring(L, value);
}
template <typename T>
std::enable_if_t<isScriptValue<T>> push(lua_State* L, const T& value) {
    pushValue(L, value);
}
template <typename T>
std::enable_if_t<std::is_base_of_v<Object, T>> push(lua_State* L, T* object) {
    pushIdentity(L, object, ScriptType<T>::name);
}

// --- function rows -----------------------------------------------------------------------------

// A function bound as one row: the arguments are checked and converted as Arg<T> does for each
// parameter type, the result pushed by its type. Object results go by the identity push, or by
// the plain push under the static type's name (Pushed::plain). A row given a `fallback` is a later
// form of an overloaded name: when its checks fail it calls the form registered before it.

enum class Pushed { identity, plain };

template <typename R, typename... A>
struct Parameters {
    using Result = R;
    static void check(ArgCheck& check) { (check.arg<std::decay_t<A>>(), ...); }
    // Calls `function` with the arguments from position 2 on.
    template <typename Function, size_t... I>
    static R call([[maybe_unused]] lua_State* L, Function&& function, std::index_sequence<I...>) {
        return function(Arg<std::decay_t<A>>::to(L, static_cast<int>(I) + 2)...);
    }
    static constexpr size_t arity = sizeof...(A);
};

template <typename>
struct Signature;
template <typename R, typename... A>
struct Signature<R (*)(A...)> : Parameters<R, A...> {};
template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...)> : Parameters<R, A...> {
    using Class = C;
};
template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...) const> : Parameters<R, A...> {
    using Class = C;
};

template <Pushed how, typename R>
void pushResult(lua_State* L, const R& result) {
    if constexpr (how == Pushed::plain && std::is_pointer_v<R> &&
                  std::is_class_v<std::remove_pointer_t<R>>) {
        using T = std::remove_cv_t<std::remove_pointer_t<R>>;
        pushPlain(L, const_cast<T*>(result), ScriptType<T>::name);
    } else {
        push(L, result);
    }
}

// Calls `function` (checked arguments from position 2 on) and pushes its result; returns the
// count of results.
template <auto function, Pushed how, typename Function>
int callAndPush(lua_State* L, Function&& call) {
    using S = Signature<decltype(function)>;
    auto invoke = [&]() -> decltype(auto) {
        return S::call(L, call, std::make_index_sequence<S::arity>{});
    };
    if constexpr (std::is_void_v<typename S::Result>) {
        invoke();
        return 0;
    } else {
        pushResult<how>(L, invoke());
        return 1;
    }
}

// A member function: position 1 is self, of the class that declares `member`, or of `Self` for a
// member that Self inherits.
template <auto member, const ErrorTexts& texts = kEngineErrors, Pushed how = Pushed::identity,
          auto fallback = nullptr, typename Self = void>
int memberFunction(lua_State* L) {
    using S = Signature<decltype(member)>;
    using Class = std::conditional_t<std::is_void_v<Self>, typename S::Class, Self>;
    ArgCheck check(L, texts);
    check.object(ScriptType<Class>::name);
    S::check(check);
    if constexpr (!std::is_null_pointer_v<decltype(fallback)>) {
        if (!check.end()) return fallback(L);
    }
    Class* self = check.template requireSelf<Class>();
    return callAndPush<member, how>(
        L, [self](auto&&... arguments) -> decltype(auto) { return (self->*member)(arguments...); });
}

// A static function of `Class`: position 1 is the class table.
template <typename Class, auto function, const ErrorTexts& texts = kEngineErrors,
          Pushed how = Pushed::identity, auto fallback = nullptr>
int classFunction(lua_State* L) {
    using S = Signature<decltype(function)>;
    ArgCheck check(L, texts);
    check.classTable(ScriptType<Class>::name);
    S::check(check);
    if constexpr (!std::is_null_pointer_v<decltype(fallback)>) {
        if (!check.end()) return fallback(L);
    }
    check.require();
    return callAndPush<function, how>(
        L, [](auto&&... arguments) -> decltype(auto) { return function(arguments...); });
}

// The engine's accessor rows, named by what they do; each is a member function row.
template <auto member, const ErrorTexts& texts = kEngineErrors>
inline constexpr lua_CFunction getter = memberFunction<member, texts>;
template <auto member, const ErrorTexts& texts = kEngineErrors>
inline constexpr lua_CFunction setter = memberFunction<member, texts>;
template <auto member, const ErrorTexts& texts = kEngineErrors>
inline constexpr lua_CFunction action = memberFunction<member, texts>;
template <auto member, const ErrorTexts& texts = kEngineErrors>
inline constexpr lua_CFunction query = memberFunction<member, texts>;
// A class function that pushes what the static `factory` makes, checked as its result's class.
template <auto factory, const ErrorTexts& texts = kEngineErrors>
inline constexpr lua_CFunction factoryFunction =
    classFunction<std::remove_pointer_t<typename Signature<decltype(factory)>::Result>, factory,
                  texts>;

// The collector of a class registered with one, run when the script collector frees a script
// value that was handed to it (giveToCollector): an engine object gets back the one reference that
// the value held (it lives on while anything else holds it); any other native value is deleted.
template <typename T>
int collect(lua_State* L) {
    if constexpr (std::is_base_of_v<Object, T>) {
        releaseScriptReference(toObject<T>(L, 1));
    } else {
        delete static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    }
    return 0;
}

}  // namespace tern::lua
