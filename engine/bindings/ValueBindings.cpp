// Script bindings of the engine's values: point, size, rect, affine transform, colours, bezier
// configuration. Scripts get their own copies (collected with the script value); fields read and
// write those copies.
#include <lua.hpp>

#include "engine/lua/ClassRegistration.h"
#include "engine/lua/LuaBinding.h"
#include "engine/lua/LuaTexts.h"

namespace tern::lua {

namespace {

namespace type = scripttype;

// The value at position 1 of a field access or method.
template <typename T>
T* selfValue(lua_State* L) {
    // Gives a pointer to the script's own value, not a copy, which is why a write through it is
    // seen by the script. tolua_tousertype returns the nullptr default when position 1 is missing.
    // luaL_error does not return, so callers can dereference the result without a null test of
    // their own.
    T* value = static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    if (!value) luaL_error(L, texts::lua::kBadSelf, ScriptType<T>::name);
    return value;
}

// --- fields ------------------------------------------------------------------------------------

// Reads give copies; writes take a number (a value for point and size fields).
template <typename T, typename Field>
void storeField(lua_State* L, Field& field) {
    // Position 1 holds the value and position 2 what is being assigned. Arg<Field> picks the check
    // and the conversion from the field's C++ type, so the same code serves a float and a nested
    // point. The check must come first, so that a wrong argument raises an error before the field
    // is overwritten.
    tolua_Error error{};
    if (!Arg<Field>::check(L, 2, &error)) raiseArgumentError(L, ScriptType<T>::name, &error);
    field = Arg<Field>::to(L, 2);
}

// Splits a member pointer type into its class and its field type: for &Rect::origin, Class is Rect
// and Type is the type of origin. The general template has no body, so an argument that is not a
// pointer to a data member fails to compile.
template <typename>
struct MemberPointer;
template <typename T, typename Field>
struct MemberPointer<Field T::*> {
    using Class = T;
    using Type = Field;
};

// A field reached through a member pointer.
template <auto member>
struct Member {
    using Class = typename MemberPointer<decltype(member)>::Class;
    // Returns a reference so that one function serves both getField, which reads through it, and
    // setField, which assigns through it.
    static typename MemberPointer<decltype(member)>::Type& of(Class& value) {
        return value.*member;
    }
};

// Access is a type with a static `of` that maps a T to a field reference. Member<...> and the Rect
// structs below share that shape, so getField and setField work with either.
template <typename T, typename Access>
int getField(lua_State* L) {
    push(L, Access::of(*selfValue<T>(L)));
    return 1;
}

// Leaves nothing on the stack for the script; the new value is checked and stored by storeField.
template <typename T, typename Access>
int setField(lua_State* L) {
    storeField<T>(L, Access::of(*selfValue<T>(L)));
    return 0;
}

// A field reached through `Access::of`.
template <typename T, typename Access>
BoundVariable field(const char* name) {
    // Each pair of T and Access makes its own getter and setter. The field is thus fixed at
    // compile time, and a plain Lua C function needs no stored offset or name to find it.
    return {name, getField<T, Access>, setField<T, Access>};
}

// Short form for direct members, with the class taken from the pointer: field<&Point::x>("x")
// becomes field<Point, Member<&Point::x>>("x").
template <auto member>
BoundVariable field(const char* name) {
    using Access = Member<member>;
    return field<typename Access::Class, Access>(name);
}

// Rect keeps its four numbers inside origin and size, and a C++ member pointer cannot name a
// member of a member. These four structs supply `of` by hand so that scripts can use rect.x as
// well as rect.origin.
struct RectX {
    static float& of(Rect& rect) { return rect.origin.x; }
};
struct RectY {
    static float& of(Rect& rect) { return rect.origin.y; }
};
struct RectWidth {
    static float& of(Rect& rect) { return rect.size.width; }
};
struct RectHeight {
    static float& of(Rect& rect) { return rect.size.height; }
};

// This operator and the next must stay above valueEquals: ordinary name lookup in a template sees
// just what is declared before it, and these operators live in this file's unnamed namespace.
bool operator==(const BezierConfig& a, const BezierConfig& b) {
    return a.endPosition == b.endPosition && a.controlPoint1 == b.controlPoint1 &&
           a.controlPoint2 == b.controlPoint2;
}

// Compares the six members exactly, with no tolerance, so two transforms that differ by a rounding
// error are unequal.
bool operator==(const AffineTransform& a, const AffineTransform& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

// value == other: equal values of the same type.
template <typename T>
int valueEquals(lua_State* L) {
    tolua_Error error{};
    // The order of the three tests matters. tolua_isusertype accepts nil, so nil is ruled out
    // separately, and both must pass before toValue reads position 2. The error record is not used
    // afterwards: a value of another type compares as false instead of raising an error.
    bool equal = tolua_isusertype(L, 2, ScriptType<T>::name, 0, &error) && !lua_isnil(L, 2) &&
                 *selfValue<T>(L) == toValue<T>(L, 2);
    lua_pushboolean(L, equal);
    return 1;
}

// --- constructors ------------------------------------------------------------------------------

int makePoint(lua_State* L) {
    // The makers are module functions called with a dot, so there is no class table and the
    // numbers start at position 1: point(3, 4) reads 3 and 4 from positions 1 and 2.
    ArgCheck(L).number().number().require();
    pushValue(L, Point(toFloat(L, 1), toFloat(L, 2)));
    return 1;
}

int makeSize(lua_State* L) {
    ArgCheck(L).number().number().require();
    pushValue(L, Size(toFloat(L, 1), toFloat(L, 2)));
    return 1;
}

int makeRect(lua_State* L) {
    ArgCheck(L).number().number().number().number().require();
    pushValue(L, Rect(toFloat(L, 1), toFloat(L, 2), toFloat(L, 3), toFloat(L, 4)));
    return 1;
}

int makeAffineTransform(lua_State* L) {
    ArgCheck(L).number().number().number().number().number().number().require();
    pushValue(L, AffineTransform::make(toFloat(L, 1), toFloat(L, 2), toFloat(L, 3), toFloat(L, 4),
                                       toFloat(L, 5), toFloat(L, 6)));
    return 1;
}

// Colour channels are clamped to 0..255.
int makeRgb(lua_State* L) {
    ArgCheck(L).number().number().number().require();
    // With the clamping, rgb(300, -5, 128) gives the channels 255, 0 and 128.
    pushValue(L, Rgb{toByte(L, 1), toByte(L, 2), toByte(L, 3)});
    return 1;
}

int makeRgba(lua_State* L) {
    // The fourth number is required like the others; alpha has no default here.
    ArgCheck(L).number().number().number().number().require();
    pushValue(L, Rgba{toByte(L, 1), toByte(L, 2), toByte(L, 3), toByte(L, 4)});
    return 1;
}

int makeBezier(lua_State* L) {
    // The end position comes first and the two control points after it. Points passed in drawing
    // order, with the end last, would be accepted, since the three arguments have the same type,
    // but would give another curve.
    ArgCheck(L).value(type::Point).value(type::Point).value(type::Point).require();
    BezierConfig config;
    config.endPosition = toValue<Point>(L, 1);
    config.controlPoint1 = toValue<Point>(L, 2);
    config.controlPoint2 = toValue<Point>(L, 3);
    pushValue(L, config);
    return 1;
}

// --- methods -----------------------------------------------------------------------------------

int rectContainsPoint(lua_State* L) {
    // The first value() checks the rect itself, which the colon call puts at position 1. After
    // that, selfValue and toValue can read both positions.
    ArgCheck(L).value(type::Rect).value(type::Point).require();
    lua_pushboolean(L, selfValue<Rect>(L)->containsPoint(toValue<Point>(L, 2)));
    return 1;
}

int rectIntersects(lua_State* L) {
    ArgCheck(L).value(type::Rect).value(type::Rect).require();
    lua_pushboolean(L, selfValue<Rect>(L)->intersects(toValue<Rect>(L, 2)));
    return 1;
}

int transformApply(lua_State* L) {
    ArgCheck(L).value(type::AffineTransform).value(type::Point).require();
    // The result is pushed as a new script value with its own collector.
    pushValue(L, selfValue<AffineTransform>(L)->apply(toValue<Point>(L, 2)));
    return 1;
}

}  // namespace

// Each type here follows one pattern: a declared name, a maker function, and a class with
// collect<T>, ".eq" and its fields. A new value type needs all of these; without the collector,
// nothing would free the copies that scripts hold.
void openValueBindings(lua_State* L) {
    declareTypes(L, {type::Point, type::Size, type::Rect, type::AffineTransform, type::Rgb,
                     type::Rgba, type::BezierConfig});
    registerModuleFunctions(L, {{"point", makePoint},
                                {"size", makeSize},
                                {"rect", makeRect},
                                {"affineTransform", makeAffineTransform},
                                {"rgb", makeRgb},
                                {"rgba", makeRgba},
                                {"bezier", makeBezier}});
    registerClass<Point>(L, collect<Point>, {{".eq", valueEquals<Point>}},
                         {field<&Point::x>("x"), field<&Point::y>("y")});
    registerClass<Size>(L, collect<Size>, {{".eq", valueEquals<Size>}},
                        {field<&Size::width>("width"), field<&Size::height>("height")});
    // x and origin reach the same number, so after rect.x = 5 a read of rect.origin shows 5. The
    // reverse has a catch: reading rect.origin gives a copy, so rect.origin.x = 5 changes that
    // copy and leaves the rect alone. Assign rect.x, or a whole point to rect.origin.
    registerClass<Rect>(L, collect<Rect>,
                        {{".eq", valueEquals<Rect>},
                         {"containsPoint", rectContainsPoint},
                         {"intersects", rectIntersects}},
                        {field<Rect, RectX>("x"), field<Rect, RectY>("y"),
                         field<Rect, RectWidth>("width"), field<Rect, RectHeight>("height"),
                         field<&Rect::origin>("origin"), field<&Rect::size>("size")});
    registerClass<AffineTransform>(
        L, collect<AffineTransform>,
        {{".eq", valueEquals<AffineTransform>}, {"apply", transformApply}},
        {field<&AffineTransform::a>("a"), field<&AffineTransform::b>("b"),
         field<&AffineTransform::c>("c"), field<&AffineTransform::d>("d"),
         field<&AffineTransform::tx>("tx"), field<&AffineTransform::ty>("ty")});
    registerClass<Rgb>(L, collect<Rgb>, {{".eq", valueEquals<Rgb>}},
                       {field<&Rgb::r>("r"), field<&Rgb::g>("g"), field<&Rgb::b>("b")});
    registerClass<Rgba>(
        L, collect<Rgba>, {{".eq", valueEquals<Rgba>}},
        {field<&Rgba::r>("r"), field<&Rgba::g>("g"), field<&Rgba::b>("b"), field<&Rgba::a>("a")});
    // The three fields are points and are read as copies. To move one, read it, change it and
    // assign it back to the field.
    registerClass<BezierConfig>(L, collect<BezierConfig>, {{".eq", valueEquals<BezierConfig>}},
                                {field<&BezierConfig::endPosition>("endPosition"),
                                 field<&BezierConfig::controlPoint1>("controlPoint1"),
                                 field<&BezierConfig::controlPoint2>("controlPoint2")});
}

}  // namespace tern::lua
