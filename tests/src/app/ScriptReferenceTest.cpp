// The script reference (docs/script-api.md) against the live script state: every class, function
// and constant the shell registers on top of the engine's is on the page, and every name the page
// lists is registered; every global callback native code calls is on the page.
#include <gtest/gtest.h>

#include <fstream>
#include <lua.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/NativeInit.h"
#include "engine/bindings/EngineBindings.h"
#include "engine/lua/LuaEngine.h"
#include "engine/lua/LuaTexts.h"
#include "engine/packages/ScriptPackages.h"
#include "net/NetTexts.h"
#include "scripting/ScriptingTexts.h"

namespace {

using Names = std::set<std::string>;

// Every name a script can reach from the globals: global functions and values, the functions and
// variables of each global table, and those of each class of the engine module, as "Class.name".
// Lua's own internals (".call", "__index", ...) are left out.
constexpr char kInventory[] = R"(
local names = {}
local function own(key) return type(key) == "string" and not key:find("^[_.]") end
local function members(prefix, t)
    for key, value in pairs(t) do
        if own(key) and (type(value) == "function" or type(value) ~= "table") then
            names[#names + 1] = prefix .. key
        end
    end
    local get = rawget(t, ".get")
    if type(get) == "table" then
        for key in pairs(get) do
            if own(key) then names[#names + 1] = prefix .. key end
        end
    end
end
for name, value in pairs(_G) do
    if own(name) then
        names[#names + 1] = name
        if type(value) == "table" and name ~= "_G" then members(name .. ".", value) end
    end
end
for name, value in pairs(tern) do
    if own(name) and type(value) == "table" then
        names[#names + 1] = "tern." .. name
        members("tern." .. name .. ".", value)
    end
end
return table.concat(names, "\n")
)";

Names inventory(lua_State* L) {
    EXPECT_EQ(luaL_dostring(L, kInventory), 0) << lua_tostring(L, -1);
    std::istringstream text(lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
    lua_pop(L, 1);
    Names names;
    for (std::string line; std::getline(text, line);) names.insert(line);
    return names;
}

// What a state holds with the engine's bindings and packages alone.
Names engineInventory() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    tern::lua::openEngineBindings(L);
    tern::lua::openScriptExtensions(L);
    tern::lua::openExtraBindings(L);
    Names names = inventory(L);
    lua_close(L);
    return names;
}

std::string readPage() {
    std::ifstream file(TEST_SOURCE_DIR "/../docs/script-api.md");
    EXPECT_TRUE(file) << "docs/script-api.md";
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The part of the page from the heading `from` up to the next heading of the same level.
std::string section(const std::string& page, const std::string& from) {
    size_t start = page.find("\n" + from + "\n");
    EXPECT_NE(start, std::string::npos) << from;
    if (start == std::string::npos) return "";
    size_t end = page.find("\n## ", start + from.size() + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The names of the page's reference entries: each is a list item that starts with the name in
// code, `Class:function(arguments)`, `Class.variable` or `CONSTANT`; `a`, `b` lists several. A
// member function is written on an object, `proxy:getNode(name)`: a prefix that is no global is
// the class of the last entry written on a class under the same heading.
Names listedNames(const std::string& text, const Names& globals) {
    static const std::regex item(R"(^- (`[^`]+`(?:, `[^`]+`)*))");
    static const std::regex code(R"(`([A-Za-z_][\w.:]*))");
    Names names;
    std::string currentClass;
    // An entry's code may run on to its next lines, which are indented.
    std::istringstream lines(std::regex_replace(text, std::regex("\n  +"), " "));
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 4, "### ") == 0) currentClass.clear();
        std::smatch entry;
        if (!std::regex_search(line, entry, item)) continue;
        const std::string codes = entry[1];
        for (std::sregex_iterator it(codes.begin(), codes.end(), code), end; it != end; ++it) {
            std::string name = (*it)[1];
            for (char& c : name) {
                if (c == ':') c = '.';
            }
            size_t dot = name.find('.');
            if (dot != std::string::npos) {
                std::string prefix = name.substr(0, dot);
                if (globals.count(prefix)) {
                    currentClass = prefix;
                } else if (!currentClass.empty()) {
                    name = currentClass + name.substr(dot);
                }
            }
            names.insert(name);
            // A member's class is listed with it.
            for (dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1)) {
                names.insert(name.substr(0, dot));
            }
        }
    }
    return names;
}

std::string joined(const Names& names) {
    std::string text;
    for (const std::string& name : names) text += "  " + name + "\n";
    return text;
}

TEST(ScriptReference, ListsExactlyTheNamesTheShellGivesScripts) {
    const Names engine = engineInventory();
    nativeInit(480, 800);
    const Names live = inventory(tern::LuaEngine::defaultEngine()->state());
    Names shell;
    for (const std::string& name : live) {
        if (!engine.count(name)) shell.insert(name);
    }
    ASSERT_GT(shell.size(), 100u) << "the shell's bindings were not opened";

    // The engine module itself is the engine's page; the shell's additions to its classes are
    // listed under their qualified names.
    Names listed = listedNames(section(readPage(), "## Classes and functions"), live);
    listed.erase("tern");
    Names missing, stale;
    for (const std::string& name : shell) {
        if (!listed.count(name)) missing.insert(name);
    }
    for (const std::string& name : listed) {
        if (!shell.count(name) && !engine.count(name)) stale.insert(name);
    }
    EXPECT_TRUE(missing.empty()) << "registered but not on the page:\n" << joined(missing);
    EXPECT_TRUE(stale.empty()) << "on the page but not registered:\n" << joined(stale);
}

TEST(ScriptReference, ListsEveryGlobalCallbackTheShellCalls) {
    namespace callback = texts::scripting::callback;
    const Names called = {callback::kCallLuaFromC,
                          callback::kCallAnimationDelegate,
                          callback::kCallLuaFuncBack,
                          callback::kCallLuaFuncBackN,
                          callback::kCallLuaFuncBackF,
                          callback::kScrolledToPage,
                          callback::kScrolledToPageFrom,
                          callback::kScrollingLayer,
                          callback::kScrollingMoveEnded,
                          callback::kOnScrollingLayer,
                          callback::kOnSelectedPage,
                          callback::kDownloadFinished,
                          texts::net::kSuccessCallback,
                          texts::net::kFailCallback,
                          tern::texts::lua::kTracebackFunction};
    const Names listed = listedNames(section(readPage(), "## Global callbacks"), {});
    Names missing, stale;
    for (const std::string& name : called) {
        if (!listed.count(name)) missing.insert(name);
    }
    for (const std::string& name : listed) {
        if (!called.count(name)) stale.insert(name);
    }
    EXPECT_TRUE(missing.empty()) << "called but not on the page:\n" << joined(missing);
    EXPECT_TRUE(stale.empty()) << "on the page but never called:\n" << joined(stale);
}

}  // namespace
