// Script bindings of the engine's object core: base object, string, array, dictionary.
#include <lua.hpp>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/script/LuaBinding.h"
#include "engine/script/bindings/ClassRegistration.h"

namespace tern::lua {

namespace {

namespace type = scripttype;

// --- base object -------------------------------------------------------------------------------

int objectRetain(lua_State* L) {
    // ArgCheck describes the arguments in call order, so object(...) stands for argument 1, the
    // self of the call. The pointer from requireSelf is used without a null test, here and below,
    // so these functions depend on it never yielding null. The binding keeps no record of who
    // retained the object; scripts must pair retain with release themselves.
    ArgCheck(L).object(type::Object).requireSelf<Object>("retain")->retain();
    return 0;
}

int objectRelease(lua_State* L) {
    // The object may be destroyed by this call, so its pointer is not touched afterwards.
    ArgCheck(L).object(type::Object).requireSelf<Object>("release")->release();
    return 0;
}

int objectAutorelease(lua_State* L) {
    ArgCheck(L).object(type::Object).requireSelf<Object>("autorelease")->autorelease();
    // Nothing was pushed, so the one result is whatever lies on top of the stack. With the object
    // as the only argument that is the object itself, which lets a script go on using the value of
    // the call. Pushing or popping anything above would change what is returned.
    return 1;
}

int objectReferenceCount(lua_State* L) {
    Object* object = ArgCheck(L).object(type::Object).requireSelf<Object>("referenceCount");
    lua_pushnumber(L, object->referenceCount());
    return 1;
}

int objectUniqueId(lua_State* L) {
    Object* object = ArgCheck(L).object(type::Object).requireSelf<Object>("uniqueId");
    lua_pushnumber(L, object->uniqueId());
    return 1;
}

// tern.isNull(value): true for nil and for a value whose object has died.
int isNull(lua_State* L) {
    // The type test must come first: only full userdata is read as a box holding an object
    // pointer, and for a number or string lua_touserdata gives null, which must not be
    // dereferenced. False, 0 and a missing argument all answer false, since lua_isnil does not
    // count an absent argument as nil.
    bool null = lua_isnil(L, 1) || (lua_type(L, 1) == LUA_TUSERDATA &&
                                    *static_cast<void**>(lua_touserdata(L, 1)) == nullptr);
    lua_pushboolean(L, null);
    return 1;
}

// --- string ------------------------------------------------------------------------------------

int stringCreate(lua_State* L) {
    ArgCheck(L).classTable(type::String).string().require("String.create");
    // Argument 1 is the class table, as in a call with a colon, so the text is argument 2. The
    // binding takes no reference of its own; the new object goes straight to pushObject.
    pushObject(L, String::create(toString(L, 2)), type::String);
    return 1;
}

int stringText(lua_State* L) {
    const std::string& text = ArgCheck(L).object(type::String).requireSelf<String>("text")->text();
    // Pushed with its length, so a text with zero bytes inside reaches the script whole. Lua makes
    // its own copy of the bytes.
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int stringLength(lua_State* L) {
    String* string = ArgCheck(L).object(type::String).requireSelf<String>("length");
    lua_pushnumber(L, static_cast<lua_Number>(string->length()));
    return 1;
}

int stringIntValue(lua_State* L) {
    String* string = ArgCheck(L).object(type::String).requireSelf<String>("intValue");
    lua_pushnumber(L, string->intValue());
    return 1;
}

int stringDoubleValue(lua_State* L) {
    String* string = ArgCheck(L).object(type::String).requireSelf<String>("doubleValue");
    lua_pushnumber(L, string->doubleValue());
    return 1;
}

int stringBoolValue(lua_State* L) {
    String* string = ArgCheck(L).object(type::String).requireSelf<String>("boolValue");
    lua_pushboolean(L, string->boolValue());
    return 1;
}

// --- array -------------------------------------------------------------------------------------

// Positions are 0-based, as in the engine. A negative position is no position at all.
bool toIndex(lua_State* L, int lo, size_t* index) {
    int value = toInt(L, lo);
    // A refused position leaves *index as the caller set it. There is no upper limit here, so a
    // position past the end is accepted and passed on to the array.
    if (value < 0) return false;
    *index = static_cast<size_t>(value);
    return true;
}

int arrayCreate(lua_State* L) {
    ArgCheck(L).classTable(type::Array).require("Array.create");
    pushObject(L, Array::create(), type::Array);
    return 1;
}

int arrayCount(lua_State* L) {
    Array* array = ArgCheck(L).object(type::Array).requireSelf<Array>("count");
    lua_pushnumber(L, static_cast<lua_Number>(array->count()));
    return 1;
}

int arrayAdd(lua_State* L) {
    Array* array = ArgCheck(L).object(type::Array).object(type::Object).requireSelf<Array>("add");
    array->add(toObject<Object>(L, 2));
    return 0;
}

// Inserting at a negative position inserts at the front; past the end, at the end.
int arrayInsert(lua_State* L) {
    Array* array =
        ArgCheck(L).object(type::Array).object(type::Object).number().requireSelf<Array>("insert");
    size_t index = 0;
    // The result is ignored because index already holds the answer for a refused position: -3
    // leaves it at 0, the front. Without the initial 0 the insert would use an undefined position.
    toIndex(L, 3, &index);
    // The position is not limited to the count here, so placing one past the end at the end is
    // left to Array::insert.
    array->insert(toObject<Object>(L, 2), index);
    return 0;
}

int arrayObjectAt(lua_State* L) {
    Array* array = ArgCheck(L).object(type::Array).number().requireSelf<Array>("objectAt");
    size_t index = 0;
    // A negative position pushes a null object and does not raise an error. The element goes out
    // under the base type name, the one that fits whatever class it has.
    pushObject(L, toIndex(L, 2, &index) ? array->objectAt(index) : nullptr, type::Object);
    return 1;
}

int arrayLastObject(lua_State* L) {
    Array* array = ArgCheck(L).object(type::Array).requireSelf<Array>("lastObject");
    pushObject(L, array->lastObject(), type::Object);
    return 1;
}

int arrayContains(lua_State* L) {
    Array* array =
        ArgCheck(L).object(type::Array).object(type::Object).requireSelf<Array>("contains");
    lua_pushboolean(L, array->contains(toObject<Object>(L, 2)));
    return 1;
}

int arrayIndexOf(lua_State* L) {
    Array* array =
        ArgCheck(L).object(type::Array).object(type::Object).requireSelf<Array>("indexOf");
    // The position is 0-based, so it can be given back to objectAt or removeAt without adjustment.
    // The array's answer for an absent object is passed on as a number too; it is not turned into
    // nil.
    lua_pushnumber(L, static_cast<lua_Number>(array->indexOf(toObject<Object>(L, 2))));
    return 1;
}

int arrayRemove(lua_State* L) {
    Array* array =
        ArgCheck(L).object(type::Array).object(type::Object).requireSelf<Array>("remove");
    array->remove(toObject<Object>(L, 2));
    return 0;
}

int arrayRemoveAt(lua_State* L) {
    Array* array = ArgCheck(L).object(type::Array).number().requireSelf<Array>("removeAt");
    size_t index = 0;
    // A negative position removes nothing, and the script is not told.
    if (toIndex(L, 2, &index)) array->removeAt(index);
    return 0;
}

int arrayRemoveAll(lua_State* L) {
    ArgCheck(L).object(type::Array).requireSelf<Array>("removeAll")->removeAll();
    return 0;
}

// --- dictionary --------------------------------------------------------------------------------

// A script number is an integer key (truncated toward zero), a string a text key.
bool isIntegerKey(lua_State* L, int lo) {
    // lua_type looks at the actual type, whereas lua_isnumber would also accept a string that
    // reads as a number. So 12 is an integer key and "12" stays a text key. The key functions
    // check their argument with string(), which has to let numbers through for the integer branch
    // to be reached.
    return lua_type(L, lo) == LUA_TNUMBER;
}

int dictionaryCreate(lua_State* L) {
    ArgCheck(L).classTable(type::Dictionary).require("Dictionary.create");
    pushObject(L, Dictionary::create(), type::Dictionary);
    return 1;
}

int dictionaryCount(lua_State* L) {
    Dictionary* dictionary = ArgCheck(L).object(type::Dictionary).requireSelf<Dictionary>("count");
    lua_pushnumber(L, static_cast<lua_Number>(dictionary->count()));
    return 1;
}

int dictionarySetObject(lua_State* L) {
    Dictionary* dictionary = ArgCheck(L)
                                 .object(type::Dictionary)
                                 .object(type::Object)
                                 .string()
                                 .requireSelf<Dictionary>("setObject");
    // The value comes before the key in the script call, as in the engine's own setObject:
    // argument 2 is the value and argument 3 the key.
    Object* value = toObject<Object>(L, 2);
    if (isIntegerKey(L, 3)) {
        // The long argument selects the integer-key overload. A key of 2.9 arrives as 2, so it
        // names the same entry as the key 2.
        dictionary->setObject(value, static_cast<long>(toInt(L, 3)));
    } else {
        dictionary->setObject(value, toString(L, 3));
    }
    return 0;
}

int dictionaryObjectForKey(lua_State* L) {
    Dictionary* dictionary =
        ArgCheck(L).object(type::Dictionary).string().requireSelf<Dictionary>("objectForKey");
    // Both kinds of key must be told apart here in the same way as in setObject, or an entry
    // stored under a number could not be found again.
    Object* value = isIntegerKey(L, 2) ? dictionary->objectForKey(static_cast<long>(toInt(L, 2)))
                                       : dictionary->objectForKey(toString(L, 2));
    pushObject(L, value, type::Object);
    return 1;
}

int dictionaryStringForKey(lua_State* L) {
    Dictionary* dictionary =
        ArgCheck(L).object(type::Dictionary).string().requireSelf<Dictionary>("stringForKey");
    pushObject(L, dictionary->stringForKey(toString(L, 2)), type::String);
    return 1;
}

int dictionaryRemoveObjectForKey(lua_State* L) {
    Dictionary* dictionary =
        ArgCheck(L).object(type::Dictionary).string().requireSelf<Dictionary>("removeObjectForKey");
    if (isIntegerKey(L, 2)) {
        dictionary->removeObjectForKey(static_cast<long>(toInt(L, 2)));
    } else {
        dictionary->removeObjectForKey(toString(L, 2));
    }
    return 0;
}

int dictionaryRemoveAll(lua_State* L) {
    ArgCheck(L).object(type::Dictionary).requireSelf<Dictionary>("removeAll")->removeAll();
    return 0;
}

// The keys in insertion order, as a script array (1-based) of strings.
int dictionaryAllKeys(lua_State* L) {
    Dictionary* dictionary =
        ArgCheck(L).object(type::Dictionary).requireSelf<Dictionary>("allKeys");
    // The count only reserves room in the table. An empty dictionary gives an empty table, not
    // nil, so scripts can loop over the result without a test.
    lua_createtable(L, static_cast<int>(dictionary->count()), 0);
    int position = 1;
    for (const Dictionary::Entry& entry : dictionary->entries()) {
        lua_pushlstring(L, entry.key.data(), entry.key.size());
        // The key is on top of the stack and the table just below it, hence -2. lua_rawseti pops
        // the key, so the table is on top again for the next round and for the return. Two entries
        // "a" and "b" become t[1] and t[2]. The keys come out as Lua strings, so one that was set
        // by number is not returned as a number.
        lua_rawseti(L, -2, position++);
    }
    return 1;
}

}  // namespace

void openBaseBindings(lua_State* L) {
    // Scripts reach the functions above only through the lists registered here, as they are local
    // to this file. The four names are declared before any class is registered, and Object, which
    // has an empty base name, comes before the three classes that name it as their base. The names
    // in the lists are also spelled out in the argument checks, so a rename has to be made in both
    // places.
    declareTypes(L, {type::Object, type::String, type::Array, type::Dictionary});
    // A function of the module and not a method, because it has to accept nil, which has no
    // methods.
    registerModuleFunctions(L, {{"isNull", isNull}});
    registerClass(L, "Object", type::Object, "", nullptr,
                  {{"retain", objectRetain},
                   {"release", objectRelease},
                   {"autorelease", objectAutorelease},
                   {"referenceCount", objectReferenceCount},
                   {"uniqueId", objectUniqueId}});
    registerClass(L, "String", type::String, type::Object, nullptr,
                  {{"create", stringCreate},
                   {"text", stringText},
                   {"length", stringLength},
                   {"intValue", stringIntValue},
                   {"doubleValue", stringDoubleValue},
                   {"boolValue", stringBoolValue}});
    registerClass(L, "Array", type::Array, type::Object, nullptr,
                  {{"create", arrayCreate},
                   {"count", arrayCount},
                   {"add", arrayAdd},
                   {"insert", arrayInsert},
                   {"objectAt", arrayObjectAt},
                   {"lastObject", arrayLastObject},
                   {"contains", arrayContains},
                   {"indexOf", arrayIndexOf},
                   {"remove", arrayRemove},
                   {"removeAt", arrayRemoveAt},
                   {"removeAll", arrayRemoveAll}});
    registerClass(L, "Dictionary", type::Dictionary, type::Object, nullptr,
                  {{"create", dictionaryCreate},
                   {"count", dictionaryCount},
                   {"setObject", dictionarySetObject},
                   {"objectForKey", dictionaryObjectForKey},
                   {"stringForKey", dictionaryStringForKey},
                   {"removeObjectForKey", dictionaryRemoveObjectForKey},
                   {"removeAll", dictionaryRemoveAll},
                   {"allKeys", dictionaryAllKeys}});
}

}  // namespace tern::lua
