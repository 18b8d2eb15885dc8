// The conventions of the shell's bindings, on a small class bound with the same helpers.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/lua/ClassRegistration.h"
#include "engine/lua/LuaEngine.h"
#include "engine/lua/LuaFunctionRefs.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "support/LuaTestSupport.h"

namespace {

using namespace tern::lua;
// One string serves as the class name seen by scripts, the type the wrappers check for and the
// type the instance is pushed under, so the error texts expected below quote it as well.
constexpr const char* kProbe = "BindingProbe";

// The same conventions on a class bound as rows.
constexpr char kRowProbe[] = "RowProbe";

// No wrapper is written for this class: the rows take the argument checks and the pushed results
// from these signatures. pickText and pickNumber differ in their parameter type, which makes them
// usable as two overloads of one script name.
class RowProbe : public tern::Object {
  public:
    static RowProbe* get() { return instance; }
    void take(int i, float f) {
        lastInt = i;
        lastFloat = f;
    }
    const char* name() const { return "row"; }
    tern::Rect frame() const { return tern::Rect(1, 2, 3, 4); }
    static const char* pickText(const char*) { return "string"; }
    static const char* pickNumber(int) { return "number"; }
    // RowBindings::SetUp fills this and TearDown releases the object, so it may be used only while
    // one of that fixture's tests runs.
    static RowProbe* instance;
    int lastInt = 0;
    float lastFloat = 0;
};
RowProbe* RowProbe::instance = nullptr;

}  // namespace

// The specialization ties the class to its script name and base, which is why the fixture can
// register it without naming either. It stands outside the unnamed namespace because a
// specialization must be declared in a namespace that encloses the template. The name is a char
// array since a pointer to a string literal cannot be a template argument.
template <>
struct tern::lua::ScriptType<RowProbe> : tern::lua::ScriptClass<kRowProbe, tern::Object> {};

namespace {

class BindingProbe : public tern::Object {
  public:
    void take(int i, float f) {
        lastInt = i;
        lastFloat = f;
    }
    int lastInt = 0;
    float lastFloat = 0;
};

// The instance handed out by probe_get. Tests read its fields directly to see what a script call
// delivered.
BindingProbe* probe = nullptr;
// Written by probe_keep. Whoever reads it has to remove the reference, or Lua keeps the function.
int lastFunctionReference = 0;

// A colon call passes the class table as argument 1, so the first real argument of any of these
// class functions is number 2.
int probe_get(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kProbe).require("get");
    pushPlain(L, probe, kProbe);
    return 1;
}

// Self is argument 1 and the numbers are 2 and 3. The checks run in chain order and only the first
// failure is reported. The name given to requireSelf is the one that appears in the error.
int probe_take(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kProbe)
                     .number()
                     .number()
                     .requireSelf<BindingProbe>("take");
    self->take(toInt(L, 2), toFloat(L, 3));
    return 0;
}

// "pick", registered three times: string, then point, then number. Each falls back to the one
// before it; the first reports. (tolua++'s string check also takes numbers and nil, so it comes
// first.)
int probe_pick00(lua_State* L) {
    // The end of the fallback chain: require raises the error, where the later forms use end and
    // merely learn that the arguments do not fit.
    ArgCheck(L, kShellErrors).classTable(kProbe).string().require("pick");
    lua_pushliteral(L, "string");
    return 1;
}

int probe_pick01(lua_State* L) {
    // end answers true or false without raising, so a mismatch can still be passed on. The stack
    // is untouched at that point, and the earlier form checks the same arguments again.
    if (!ArgCheck(L, kShellErrors).classTable(kProbe).value(tern::scripttype::Point).end()) {
        return probe_pick00(L);
    }
    lua_pushliteral(L, "point");
    return 1;
}

int probe_pick02(lua_State* L) {
    // Registered last, so a script's call enters here. For 'x' the number check fails, then the
    // point check, and the string form answers. For 7 it answers at once; asked first, the string
    // form would have claimed it.
    if (!ArgCheck(L, kShellErrors).classTable(kProbe).number().end()) return probe_pick01(L);
    lua_pushliteral(L, "number");
    return 1;
}

int probe_keep(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kProbe).function().require("keep");
    // Index 2 because the class table is at 1. The reference outlives this call, while the
    // argument itself leaves the stack on return.
    lastFunctionReference = referenceFunction(L, 2);
    return 0;
}

int probe_rect(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kProbe).require("rect");
    // The Rect is a temporary that ends with this statement, so the script must receive a value of
    // its own to read later.
    pushValue(L, tern::Rect(1, 2, 3, 4));
    return 1;
}

// Registers the hand-written wrappers afresh for each test. errorOf gives the error text of a
// chunk, or an empty text when it ran through.
class Bindings : public testing_support::LuaTest {
  protected:
    void SetUp() override {
        probe = new BindingProbe();
        // The types that the wrappers check or push, and the base class, are declared before the
        // registration that uses them.
        declareTypes(
            L, {kProbe, tern::scripttype::Object, tern::scripttype::Point, tern::scripttype::Rect});
        // The order of the three "pick" rows matters: the last one replaces the others under that
        // name, and it alone knows the way back to them.
        registerGlobalClass(L, kProbe, tern::scripttype::Object, nullptr,
                            {{"get", probe_get},
                             {"take", probe_take},
                             {"pick", probe_pick00},
                             {"pick", probe_pick01},
                             {"pick", probe_pick02},
                             {"pick_alias", probe_pick02},
                             {"keep", probe_keep},
                             {"rect", probe_rect}});
    }
    void TearDown() override { probe->release(); }

    // Returns the chunk's last result as text. Numbers count as strings for lua_isstring, so 10
    // becomes "10"; nil or a boolean gives "?". The text is copied before the stack is cut back,
    // since Lua may free a string that is no longer held.
    std::string resultOf(const std::string& code) {
        int top = lua_gettop(L);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, top);
        return result;
    }
};

// get takes nothing after the class table, so its extra is argument 2; take has self and two
// numbers, so its extra is argument 4.
TEST_F(Bindings, ATrailingExtraArgumentIsRefusedWithTheFunctionsName) {
    EXPECT_EQ(errorOf("BindingProbe:get(1)"),
              "error in function 'get'.\n     argument #2 is 'number'; '[no object]' expected.\n");
    EXPECT_EQ(errorOf("BindingProbe:get():take(1, 2, 3)"),
              "error in function 'take'.\n     argument #4 is 'number'; '[no object]' expected.\n");
}

// In the first call both arguments are wrong and only number 2 is named. A missing argument is
// reported as '[no object]', and the dot call puts 1 where the class table belongs.
TEST_F(Bindings, ArgumentsAreCheckedInOrder) {
    EXPECT_EQ(errorOf("BindingProbe:get():take('x', {})"),
              "error in function 'take'.\n     argument #2 is 'string'; 'number' expected.\n");
    EXPECT_EQ(errorOf("BindingProbe:get():take(1)"),
              "error in function 'take'.\n     argument #3 is '[no object]'; 'number' expected.\n");
    EXPECT_EQ(errorOf("BindingProbe.get(1)"),
              "error in function 'get'.\n     argument #1 is 'number'; 'BindingProbe' expected.\n");
}

// Nil passes the type check for self and is stopped by requireSelf, hence a message without an
// argument number.
TEST_F(Bindings, NilSelfIsInvalid) {
    EXPECT_EQ(errorOf("BindingProbe.take(nil, 1, 2)"), "invalid 'self' in function 'take'");
}

TEST_F(Bindings, IntsAreTruncatedTowardZeroAndFloatsRounded) {
    struct Case {
        const char* number;
        // Values beyond the range stop at its ends, and 0/0, which is not a number, gives 0. The
        // lower end is written as a subtraction because 2147483648 does not fit an int literal.
        int asInt;
    } cases[] = {{"2.9", 2},  {"-2.9", -2},         {"0.5", 0},
                 {"-0.5", 0}, {"1e12", 2147483647}, {"-1e12", -2147483647 - 1},
                 {"0/0", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(std::string("BindingProbe:get():take(") + c.number + ", 0.1)"), "");
        EXPECT_EQ(probe->lastInt, c.asInt) << c.number;
    }
    // Exact comparison works here: the script's double 0.1 rounds to the same float as the
    // literal.
    EXPECT_EQ(probe->lastFloat, 0.1f);
}

TEST_F(Bindings, AnOverloadFallsBackToEarlierRegistrationsAndTheFirstReports) {
    EXPECT_EQ(resultOf("return BindingProbe:pick(7)"), "number");
    EXPECT_EQ(resultOf("return BindingProbe:pick(tern.point(1, 2))"), "point");
    EXPECT_EQ(resultOf("return BindingProbe:pick('x')"), "string");
    EXPECT_EQ(errorOf("BindingProbe:pick(true)"),
              "error in function 'pick'.\n     argument #2 is 'boolean'; 'string' expected.\n");
    // The number form refuses the extra 8 and the point form refuses 7. The string form accepts 7
    // as text and stops at argument 3, which is why the report names that one.
    EXPECT_EQ(errorOf("BindingProbe:pick(7, 8)"),
              "error in function 'pick'.\n     argument #3 is 'number'; '[no object]' expected.\n");
}

TEST_F(Bindings, AValueParameterRefusesNil) {
    // The point form would take nil without its nil check; the string form takes it.
    EXPECT_EQ(resultOf("return BindingProbe:pick(nil)"), "string");
}

TEST_F(Bindings, AnAliasReportsUnderTheFirstName) {
    // The alias enters the same chain at the number form. Only the last link reports, and it has
    // the name "pick" built in.
    EXPECT_EQ(resultOf("return BindingProbe:pick_alias(7)"), "number");
    EXPECT_EQ(errorOf("BindingProbe:pick_alias(true)"),
              "error in function 'pick'.\n     argument #2 is 'boolean'; 'string' expected.\n");
}

TEST_F(Bindings, AScriptFunctionIsHandedOverByReference) {
    EXPECT_EQ(errorOf("BindingProbe:keep(function() return 5 end)"), "");
    ASSERT_NE(lastFunctionReference, 0);
    ASSERT_TRUE(tern::lua::pushFunctionByReference(L, lastFunctionReference));
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 5);
    lua_pop(L, 1);
    // Ends the hold that probe_keep took; the call below is refused before a new reference is
    // made.
    tern::lua::removeFunctionReference(L, lastFunctionReference);

    EXPECT_EQ(
        errorOf("BindingProbe:keep(5)"),
        "error in function 'keep'.\n     argument #2 is 'number'; 'LUA_FUNCTION' expected.\n");
}

TEST_F(Bindings, AValueResultBelongsToTheScript) {
    EXPECT_EQ(resultOf("local r = BindingProbe:rect() return r.x + r.y + r.width + r.height"),
              "10");
}

// The same conventions with wrappers generated from member pointers in place of hand-written ones.
class RowBindings : public testing_support::LuaTest {
  protected:
    void SetUp() override {
        RowProbe::instance = new RowProbe();
        declareTypes(L, {tern::scripttype::Rect});
        // Both wrappers are named because they are used twice: take under two script names,
        // pickText as a row and as the fallback of pickNumber.
        constexpr lua_CFunction take = shellMember<&RowProbe::take>;
        constexpr lua_CFunction pickText = shellClassFunction<RowProbe, &RowProbe::pickText>;
        // The third entry of the alias row is the name used in errors, so take_alias reports as
        // 'take'. In the last row pickText is the form tried when the argument is no number, so
        // that row has to follow the plain one.
        registerGlobalClass<RowProbe>(
            L, nullptr,
            {{"get", shellClassFunction<RowProbe, &RowProbe::get>},
             {"take", take},
             {"take_alias", take, "take"},
             {"name", shellMember<&RowProbe::name>},
             {"frame", shellMember<&RowProbe::frame>},
             {"pick", pickText},
             {"pick",
              shellClassFunction<RowProbe, &RowProbe::pickNumber, Pushed::plain, pickText>}});
    }
    void TearDown() override { RowProbe::instance->release(); }
};

TEST_F(RowBindings, RowsCheckAndReportAsHandWrittenWrappersDo) {
    // BindingProbeMissing is an undefined global and therefore nil, which makes that row another
    // case of a nil self.
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"RowProbe:get(1)",
         "error in function 'get'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
        {"RowProbe.get(1)",
         "error in function 'get'.\n     argument #1 is 'number'; 'RowProbe' expected.\n"},
        {"RowProbe:get():take('x', 1)",
         "error in function 'take'.\n     argument #2 is 'string'; 'number' expected.\n"},
        {"RowProbe:get():take(1, 2, 3)",
         "error in function 'take'.\n     argument #4 is 'number'; '[no object]' expected.\n"},
        {"RowProbe.take(nil, 1, 2)", "invalid 'self' in function 'take'"},
        {"RowProbe.take_alias(nil, 1, 2)", "invalid 'self' in function 'take'"},
        {"RowProbe:get():take_alias(1)",
         "error in function 'take'.\n     argument #3 is '[no object]'; 'number' expected.\n"},
        {"RowProbe.name(BindingProbeMissing)", "invalid 'self' in function 'name'"},
        {"RowProbe:pick(true)",
         "error in function 'pick'.\n     argument #2 is 'boolean'; 'string' expected.\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.code), c.error) << c.code;
}

TEST_F(RowBindings, RowsConvertTheirArgumentsAndPushTheirResults) {
    EXPECT_EQ(errorOf("RowProbe:get():take(-2.9, 0.1)"), "");
    EXPECT_EQ(RowProbe::instance->lastInt, -2);
    EXPECT_EQ(RowProbe::instance->lastFloat, 0.1f);
    EXPECT_EQ(errorOf("assert(RowProbe:get():name() == 'row')"), "");
    // The frame is 1, 2, 3, 4, so x + height is 1 + 4 = 5. A failed assert in the script would
    // come back as a non-empty error text.
    EXPECT_EQ(errorOf("local r = RowProbe:get():frame() assert(r.x + r.height == 5)"), "");
    EXPECT_EQ(errorOf("assert(RowProbe:pick(7) == 'number')"), "");
    EXPECT_EQ(errorOf("assert(RowProbe:pick('x') == 'string')"), "");
}

}  // namespace
