/*
 * Checks the arguments a script passes to a bound function, converts them to native values and
 * makes storage for values given to scripts. A binding chains ArgCheck tests and finishes with
 * require(), which raises a script error on failure; the conversions do not report a wrong type
 * themselves, so they belong after it. Errors leave by a Lua jump and do not return to the
 * binding.
 */
#include "engine/lua/LuaBinding.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/base/Log.h"
#include "engine/lua/LuaFunctionRefs.h"
#include "engine/lua/LuaTexts.h"

namespace tern::lua {

// tolua_isusertype accepts nil as a null object, so nil is refused first, with the error filled in
// here for tolua_error to report.
int isUserTypeNotNil(lua_State* L, int lo, const char* type, tolua_Error* error) {
    if (lua_isnil(L, lo)) {
        error->index = lo;
        error->array = 0;
        error->type = type;
        return 0;
    }
    return tolua_isusertype(L, lo, type, 0, error);
}

ArgCheck& ArgCheck::classTable(const char* type) {
    return run([&](int lo) { return tolua_isusertable(L_, lo, type, 0, &error_); });
}

ArgCheck& ArgCheck::object(const char* type) {
    return run([&](int lo) { return tolua_isusertype(L_, lo, type, 0, &error_); });
}

ArgCheck& ArgCheck::requiredObject(const char* type) {
    return run([&](int lo) { return isUserTypeNotNil(L_, lo, type, &error_); });
}

ArgCheck& ArgCheck::value(const char* type) {
    return requiredObject(type);
}

ArgCheck& ArgCheck::number() {
    return run([&](int lo) { return tolua_isnumber(L_, lo, 0, &error_); });
}

ArgCheck& ArgCheck::string() {
    return run([&](int lo) { return tolua_isstring(L_, lo, 0, &error_); });
}

ArgCheck& ArgCheck::boolean() {
    return run([&](int lo) { return tolua_isboolean(L_, lo, 0, &error_); });
}

ArgCheck& ArgCheck::function() {
    return run([&](int lo) { return isFunctionArgument(L_, lo, 0, &error_); });
}

ArgCheck& ArgCheck::any() {
    return run([](int) { return 1; });
}

ArgCheck& ArgCheck::optionalNumber() {
    // The 1 lets a missing argument pass, which number() refuses.
    return run([&](int lo) { return tolua_isnumber(L_, lo, 1, &error_); });
}

ArgCheck& ArgCheck::optionalBoolean() {
    return run([&](int lo) { return tolua_isboolean(L_, lo, 1, &error_); });
}

bool ArgCheck::end() {
    // require() calls end() too; the flag keeps the test for surplus arguments to a single run.
    if (!ended_) run([&](int lo) { return tolua_isnoobj(L_, lo, &error_); });
    ended_ = true;
    return ok_;
}

void ArgCheck::require(const char* functionName) {
    if (!end()) {
        raiseArgumentError(L_, functionName ? functionName : boundName(L_), &error_,
                           texts_.badArguments);
    }
}

const char* boundName(lua_State* L) {
    // Upvalue 1 is the name registerFunctions stored in the closure, so this works only inside the
    // running bound function.
    const char* name = lua_tostring(L, lua_upvalueindex(1));
    return name ? name : "?";
}

int raiseArgumentError(lua_State* L, const char* functionName, tolua_Error* error,
                       const char* format) {
    // Not on the script stack: tolua++ reads the given type at the failed position, which may be
    // just past the arguments. A plain buffer leaves nothing to clean up after the jump.
    char message[256];
    std::snprintf(message, sizeof message, format, functionName);
    tolua_error(L, message, error);
    return 0;
}

void* selfPointer(lua_State* L, const char* functionName, const char* badSelf) {
    // Reads argument 1 without checking its type, so that check must come first; a null pointer
    // raises the error.
    void* pointer = tolua_tousertype(L, 1, nullptr);
    if (!pointer) raiseBadSelf(L, functionName, badSelf);
    return pointer;
}

int raiseBadSelf(lua_State* L, const char* functionName, const char* badSelf) {
    return luaL_error(L, badSelf, functionName);
}

bool isOfType(lua_State* L, int metatable, const char* typeName) {
    // The pushes below would shift a relative index, so it is made absolute: with five values on
    // the stack, -1 becomes 5. Pseudo-indices such as the registry stay as they are.
    if (metatable < 0 && metatable > LUA_REGISTRYINDEX) metatable = lua_gettop(L) + 1 + metatable;
    luaL_getmetatable(L, typeName);
    bool same = lua_rawequal(L, -1, metatable);
    lua_pop(L, 1);
    if (same) return true;
    // tolua++ keeps, for each class's metatable, the set of its bases' type names.
    lua_pushliteral(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool derived = false;
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, metatable);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, typeName);
            derived = lua_toboolean(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return derived;
}

bool holdsEngineObject(lua_State* L, int lo) {
    // lua_getmetatable pushes nothing when it fails, so this return leaves the stack balanced.
    if (lua_type(L, lo) != LUA_TUSERDATA || !lua_getmetatable(L, lo)) return false;
    bool engineObject = isOfType(L, lua_gettop(L), scripttype::Object);
    lua_pop(L, 1);
    return engineObject;
}

int toInt(lua_State* L, int lo) {
    // Drops the fraction towards zero, so -2.9 gives -2. NaN and out-of-range numbers are handled
    // before the cast, whose result would be undefined for them.
    double value = std::trunc(lua_tonumber(L, lo));
    if (std::isnan(value)) return 0;
    if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

float toFloat(lua_State* L, int lo) {
    return static_cast<float>(lua_tonumber(L, lo));
}

uint8_t toByte(lua_State* L, int lo) {
    int value = toInt(L, lo);
    // Clamps instead of wrapping: 300 gives 255 and -5 gives 0.
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

bool toBoolean(lua_State* L, int lo) {
    return lua_toboolean(L, lo) != 0;
}

const char* toCString(lua_State* L, int lo) {
    return tolua_tostring(L, lo, nullptr);
}

std::string toString(lua_State* L, int lo) {
    size_t length = 0;
    // The explicit length keeps zero bytes inside the text.
    const char* text = lua_tolstring(L, lo, &length);
    return text ? std::string(text, length) : std::string();
}

// Pushes exactly one value either way: the new userdata, or nil with a null return for an
// unregistered type. The returned bytes are raw, so the caller must construct the value there; Lua
// owns the memory.
void* pushValueStorage(lua_State* L, size_t size, const char* typeName) {
    luaL_getmetatable(L, typeName);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        log(texts::lua::kUnknownTypeName, typeName);
        lua_pushnil(L);
        return nullptr;
    }
    // Laid out as tolua++ expects a user type: the pointer to the native value comes first.
    auto** block = static_cast<void**>(lua_newuserdata(L, sizeof(void*) + size));
    *block = block + 1;
    // Moves the userdata below its metatable, the order lua_setmetatable needs.
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
    // tolua++'s mark for "no peer table yet".
    lua_pushvalue(L, TOLUA_NOPEER);
    lua_setfenv(L, -2);
    return *block;
}

}  // namespace tern::lua
