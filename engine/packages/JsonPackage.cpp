// "json": encode script values as JSON text and decode JSON text into script values.
#include <cmath>
#include <lua.hpp>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/packages/PackageTexts.h"
#include "engine/packages/ScriptPackages.h"

namespace tern::lua {

namespace {

using nlohmann::json;

// Limits nesting in both directions. It also ends the encoding of a table that contains itself,
// which would otherwise recurse without end.
constexpr int kMaxDepth = 200;
// Integers up to 2^53 are exact in a script number and are written without a fraction.
constexpr double kLargestExactInteger = 9007199254740992.0;

// JSON null in scripts: json.null, a light userdata that stands where nil cannot (array slots).
void pushNull(lua_State* L) {
    // Lua compares light userdata by address, so each null pushed here equals json.null in a
    // script.
    lua_pushlightuserdata(L, nullptr);
}

bool isNull(lua_State* L, int index) {
    return lua_islightuserdata(L, index) && lua_touserdata(L, index) == nullptr;
}

// Turns a Lua value into a json document by recursion. Each method leaves the Lua stack as it
// found it, on failure too. After a failure error() holds the reason and the output may be half
// filled, so it must be dropped.
class Encoder {
  public:
    explicit Encoder(lua_State* L) : L_(L) {}

    // `index` must be absolute (1, or a lua_gettop result), because the table loops push values
    // and a relative index would then point elsewhere.
    bool encode(int index, int depth, json& out) {
        switch (lua_type(L_, index)) {
            case LUA_TNIL:
                out = nullptr;
                return true;
            case LUA_TBOOLEAN:
                out = lua_toboolean(L_, index) != 0;
                return true;
            case LUA_TNUMBER:
                return encodeNumber(lua_tonumber(L_, index), out);
            case LUA_TSTRING: {
                size_t length = 0;
                const char* text = lua_tolstring(L_, index, &length);
                // The length is passed along so that zero bytes inside the string survive.
                out = std::string(text, length);
                return true;
            }
            case LUA_TTABLE:
                return encodeTable(index, depth, out);
            default:
                // Of the remaining types only the null light userdata has a JSON form; functions,
                // threads and other userdata fail.
                if (isNull(L_, index)) {
                    out = nullptr;
                    return true;
                }
                return fail(texts::packages::kJsonCannotEncode, luaL_typename(L_, index));
        }
    }

    const std::string& error() const { return error_; }

  private:
    bool encodeNumber(double number, json& out) {
        // JSON has no way to write NaN or infinity.
        if (!std::isfinite(number)) {
            return fail(texts::packages::kJsonBadNumber, std::to_string(number).c_str());
        }
        // The range test comes before the cast, so the value is sure to fit an int64_t. 3.0 is
        // written as 3, while 0.5 stays a fraction.
        if (std::trunc(number) == number && std::fabs(number) <= kLargestExactInteger) {
            out = static_cast<int64_t>(number);
        } else {
            out = number;
        }
        return true;
    }

    // A table whose keys are exactly 1..n (n > 0) is an array; any other table an object.
    bool isArray(int index, size_t* length) {
        *length = lua_objlen(L_, index);
        // An empty table therefore encodes as {} and not as [].
        if (*length == 0) return false;
        // The length alone proves nothing about other keys, so they are counted as well. {1, 2, x
        // = 3} has length 2 but meets a string key, and becomes an object with the names "1", "2"
        // and "x".
        size_t keys = 0;
        lua_pushnil(L_);
        while (lua_next(L_, index) != 0) {
            lua_pop(L_, 1);
            if (lua_type(L_, -1) != LUA_TNUMBER) {
                lua_pop(L_, 1);
                return false;
            }
            ++keys;
        }
        return keys == *length;
    }

    bool encodeTable(int index, int depth, json& out) {
        if (depth >= kMaxDepth) return fail(texts::packages::kJsonTooDeep, "");
        // Key, value and key copy are on the stack together, and each outer level keeps its own
        // entries there during the recursion, so the room has to be asked for at every level.
        if (!lua_checkstack(L_, 4)) return fail(texts::packages::kJsonTooDeep, "");
        size_t length = 0;
        if (isArray(index, &length)) {
            out = json::array();
            for (size_t i = 1; i <= length; ++i) {
                lua_rawgeti(L_, index, static_cast<int>(i));
                json element;
                bool ok = encode(lua_gettop(L_), depth + 1, element);
                lua_pop(L_, 1);
                if (!ok) return false;
                out.push_back(std::move(element));
            }
            return true;
        }
        // json keeps object members sorted by name, so the text does not depend on the order in
        // which lua_next visits the table.
        out = json::object();
        lua_pushnil(L_);
        while (lua_next(L_, index) != 0) {
            int keyType = lua_type(L_, -2);
            if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER) {
                lua_pop(L_, 2);
                return fail(texts::packages::kJsonBadKey, lua_typename(L_, keyType));
            }
            // A copy of the key: converting the key itself would confuse lua_next.
            lua_pushvalue(L_, -2);
            size_t keyLength = 0;
            const char* key = lua_tolstring(L_, -1, &keyLength);
            // The name is copied before the pop: for a number key, the converted string is held
            // only by that stack slot.
            std::string name(key, keyLength);
            lua_pop(L_, 1);
            json member;
            bool ok = encode(lua_gettop(L_), depth + 1, member);
            lua_pop(L_, 1);
            if (!ok) {
                // The value is already gone; this removes the key that lua_next would have taken.
                lua_pop(L_, 1);
                return false;
            }
            // The number 1 and the string "1" give the same name, and the one visited later
            // replaces the other.
            out[name] = std::move(member);
        }
        return true;
    }

    bool fail(const char* pattern, const char* detail) {
        error_ = format(pattern, detail);
        return false;
    }

    lua_State* L_;
    std::string error_;
};

// Pushes the decoded value; false (nothing pushed) when it nests too deeply for the stack.
bool pushJson(lua_State* L, const json& value, int depth) {
    // An object has its table, a key and a member's value on the stack at once, hence three slots.
    // Scalars count as a level here: a number inside 200 nested arrays is refused.
    if (depth >= kMaxDepth || !lua_checkstack(L, 3)) return false;
    switch (value.type()) {
        case json::value_t::null:
            pushNull(L);
            return true;
        case json::value_t::boolean:
            lua_pushboolean(L, value.get<bool>());
            return true;
        case json::value_t::number_integer:
            // Whole numbers beyond 2^53 are rounded to the nearest script number: 9007199254740993
            // becomes 9007199254740992.
            lua_pushnumber(L, static_cast<lua_Number>(value.get<int64_t>()));
            return true;
        case json::value_t::number_unsigned:
            lua_pushnumber(L, static_cast<lua_Number>(value.get<uint64_t>()));
            return true;
        case json::value_t::number_float:
            lua_pushnumber(L, value.get<double>());
            return true;
        case json::value_t::string: {
            const std::string& text = value.get_ref<const std::string&>();
            lua_pushlstring(L, text.data(), text.size());
            return true;
        }
        case json::value_t::array: {
            // Null elements arrive as json.null, not nil, so the array has no holes and keeps its
            // length.
            lua_createtable(L, static_cast<int>(value.size()), 0);
            int position = 1;
            for (const json& element : value) {
                if (!pushJson(L, element, depth + 1)) {
                    lua_pop(L, 1);
                    return false;
                }
                lua_rawseti(L, -2, position++);
            }
            return true;
        }
        case json::value_t::object: {
            lua_createtable(L, 0, static_cast<int>(value.size()));
            for (const auto& [key, member] : value.items()) {
                lua_pushlstring(L, key.data(), key.size());
                if (!pushJson(L, member, depth + 1)) {
                    // Removes the key and the unfinished table, so that a failure leaves nothing
                    // behind at any level.
                    lua_pop(L, 2);
                    return false;
                }
                lua_rawset(L, -3);
            }
            return true;
        }
        default:
            pushNull(L);
            return true;
    }
}

// json.encode(value) -> text, or nil and a message.
int encode(lua_State* L) {
    // Drops extra arguments and turns a missing one into nil, so index 1 exists and encode() gives
    // "null".
    lua_settop(L, 1);
    std::string text;
    std::string error;
    // A C++ exception must not travel through Lua's own frames, so it becomes an error message
    // here.
    try {
        Encoder encoder(L);
        json document;
        if (encoder.encode(1, 0, document)) {
            // Writes compact text. Bytes that are not valid UTF-8 become U+FFFD; the default
            // handler would throw on them.
            text = document.dump(-1, ' ', false, json::error_handler_t::replace);
        } else {
            error = encoder.error();
        }
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    if (!error.empty()) {
        lua_pushnil(L);
        lua_pushlstring(L, error.data(), error.size());
        return 2;
    }
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// json.decode(text) -> value, or nil and a message (with the place of the fault).
int decode(lua_State* L) {
    size_t length = 0;
    // Checked before `error` and the document exist, because a Lua error may jump out without
    // running destructors.
    const char* text = luaL_checklstring(L, 1, &length);
    std::string error;
    int top = lua_gettop(L);
    try {
        json document = json::parse(text, text + length);
        if (!pushJson(L, document, 0)) error = texts::packages::kJsonTooDeep;
    } catch (const std::exception& failure) {
        // An exception in the middle of pushJson can leave half-built tables on the stack;
        // pushJson cleans up only when it returns false.
        lua_settop(L, top);
        // The parser's message quotes what it last read, which may be most of the text.
        error = quoteForLog(failure.what());
    }
    if (!error.empty()) {
        lua_pushnil(L);
        lua_pushlstring(L, error.data(), error.size());
        return 2;
    }
    return 1;
}

}  // namespace

int openJsonPackage(lua_State* L) {
    const luaL_Reg functions[] = {{"encode", encode}, {"decode", decode}, {nullptr, nullptr}};
    lua_newtable(L);
    luaL_register(L, nullptr, functions);
    // The same null that decode pushes and the encoder recognises, so a null in an array survives
    // a round trip.
    pushNull(L);
    lua_setfield(L, -2, "null");
    return 1;
}

}  // namespace tern::lua
