// Script bindings of the engine's object core: base object, string, array, dictionary.
#include <lua.hpp>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/lua/ClassRegistration.h"
#include "engine/lua/LuaBinding.h"
#include "engine/lua/ScriptCasts.h"

namespace tern::lua {

namespace {

namespace type = scripttype;

// tern.isNull(value): true for nil and for a value whose object has died.
int isNull(lua_State* L) {
    // The value is looked at directly, without an argument check, so that nil and dead objects are
    // accepted. A full userdata holds the object's address in its first pointer, and null there
    // means the object has died. A number, a table or a missing argument gives false.
    bool null = lua_isnil(L, 1) || (lua_type(L, 1) == LUA_TUSERDATA &&
                                    *static_cast<void**>(lua_touserdata(L, 1)) == nullptr);
    lua_pushboolean(L, null);
    return 1;
}

// A script retains, releases and autoreleases only its own references (ScriptReferences.h): a
// release that would take another holder's reference is refused with a log line.
int objectRetain(lua_State* L) {
    Object* self = ArgCheck(L).object(type::Object).requireSelf<Object>();
    // The count goes up first, then the new reference is entered as one the script owns. Without
    // that entry a later release or autorelease from the script would be refused.
    self->retain();
    adoptScriptReference(self);
    return 0;
}

int objectRelease(lua_State* L) {
    Object* self = ArgCheck(L).object(type::Object).requireSelf<Object>();
    // The object is touched again only when the release was refused. After a successful release it
    // may already be destroyed, so nothing may use self on that path.
    if (!releaseScriptReference(self))
        log(texts::lua::kReleaseRefused, boundName(L), self->uniqueId());
    return 0;
}

int objectAutorelease(lua_State* L) {
    Object* self = ArgCheck(L).object(type::Object).requireSelf<Object>();
    // The same ownership rule as for release: a refusal is logged, and the call still returns
    // normally to the script.
    if (!autoreleaseScriptReference(self)) {
        log(texts::lua::kReleaseRefused, boundName(L), self->uniqueId());
    }
    // Cuts the stack back to the object itself, dropping extra arguments, so that the object is
    // the return value and calls can be chained. This holds after a refusal too.
    lua_settop(L, 1);
    return 1;
}

int stringCreate(lua_State* L) {
    ArgCheck(L).classTable(type::String).string().require();
    push(L, String::create(toString(L, 2)));
    return 1;
}

// Positions are 0-based, as in the engine. A negative position is no position at all.
bool toIndex(lua_State* L, int lo, size_t* index) {
    int value = toInt(L, lo);
    // Tested before the cast, since -1 as a size_t would become the largest position there is. On
    // failure *index is left untouched, and arrayInsert relies on that.
    if (value < 0) return false;
    *index = static_cast<size_t>(value);
    return true;
}

int arrayCreate(lua_State* L) {
    ArgCheck(L).classTable(type::Array).require();
    push(L, Array::create());
    return 1;
}

int arrayAdd(lua_State* L) {
    Array* array = ArgCheck(L).object(type::Array).object(type::Object).requireSelf<Array>();
    array->add(toObject<Object>(L, 2));
    return 0;
}

// Inserting at a negative position inserts at the front; past the end, at the end.
int arrayInsert(lua_State* L) {
    Array* array =
        ArgCheck(L).object(type::Array).object(type::Object).number().requireSelf<Array>();
    // The start value is also the fallback: toIndex leaves it alone for a negative position, so
    // its result can be ignored here. Position 2 gives index 2, and position -3 stays at 0.
    size_t index = 0;
    toIndex(L, 3, &index);
    array->insert(toObject<Object>(L, 2), index);
    return 0;
}

int arrayObjectAt(lua_State* L) {
    Array* array = ArgCheck(L).object(type::Array).number().requireSelf<Array>();
    size_t index = 0;
    // A negative position never reaches the array, and a null object is pushed in its place.
    push(L, toIndex(L, 2, &index) ? array->objectAt(index) : nullptr);
    return 1;
}

int arrayContains(lua_State* L) {
    Array* array = ArgCheck(L).object(type::Array).object(type::Object).requireSelf<Array>();
    push(L, array->contains(toObject<Object>(L, 2)));
    return 1;
}

int arrayIndexOf(lua_State* L) {
    Array* array = ArgCheck(L).object(type::Array).object(type::Object).requireSelf<Array>();
    // The position goes to the script unshifted, so it can be handed back to objectAt or removeAt
    // as it is.
    push(L, array->indexOf(toObject<Object>(L, 2)));
    return 1;
}

int arrayRemove(lua_State* L) {
    Array* array = ArgCheck(L).object(type::Array).object(type::Object).requireSelf<Array>();
    array->remove(toObject<Object>(L, 2));
    return 0;
}

int arrayRemoveAt(lua_State* L) {
    Array* array = ArgCheck(L).object(type::Array).number().requireSelf<Array>();
    size_t index = 0;
    // A negative position removes nothing and raises no error. Other positions go to the array
    // unchecked against its count.
    if (toIndex(L, 2, &index)) array->removeAt(index);
    return 0;
}

// A script number is an integer key (truncated toward zero), a string a text key.
bool isIntegerKey(lua_State* L, int lo) {
    // lua_type is used because lua_isnumber would also accept a string that looks like a number.
    // This way 12 is an integer key and "12" stays a text key.
    return lua_type(L, lo) == LUA_TNUMBER;
}

int dictionaryCreate(lua_State* L) {
    ArgCheck(L).classTable(type::Dictionary).require();
    push(L, Dictionary::create());
    return 1;
}

int dictionarySetObject(lua_State* L) {
    // The value comes before the key: slot 2 is the object and slot 3 the key. The key is tested
    // with string(), and the number branch below depends on that test letting numbers through.
    Dictionary* dictionary = ArgCheck(L)
                                 .object(type::Dictionary)
                                 .object(type::Object)
                                 .string()
                                 .requireSelf<Dictionary>();
    Object* value = toObject<Object>(L, 2);
    if (isIntegerKey(L, 3)) {
        // The cast to long picks the overload for integer keys. A key of 7.9 is stored under 7.
        dictionary->setObject(value, static_cast<long>(toInt(L, 3)));
    } else {
        dictionary->setObject(value, toString(L, 3));
    }
    return 0;
}

int dictionaryObjectForKey(lua_State* L) {
    Dictionary* dictionary =
        ArgCheck(L).object(type::Dictionary).string().requireSelf<Dictionary>();
    // Uses the same key rule as setObject, so a value stored under the number 7 has to be asked
    // for with a number and not with "7".
    push(L, isIntegerKey(L, 2) ? dictionary->objectForKey(static_cast<long>(toInt(L, 2)))
                               : dictionary->objectForKey(toString(L, 2)));
    return 1;
}

int dictionaryStringForKey(lua_State* L) {
    Dictionary* dictionary =
        ArgCheck(L).object(type::Dictionary).string().requireSelf<Dictionary>();
    // Unlike objectForKey, there is no branch for integers here: a number is turned into text and
    // looked up as a text key.
    push(L, dictionary->stringForKey(toString(L, 2)));
    return 1;
}

int dictionaryRemoveObjectForKey(lua_State* L) {
    Dictionary* dictionary =
        ArgCheck(L).object(type::Dictionary).string().requireSelf<Dictionary>();
    // The kind of key has to match the one used in setObject, so the same test picks the overload.
    if (isIntegerKey(L, 2)) {
        dictionary->removeObjectForKey(static_cast<long>(toInt(L, 2)));
    } else {
        dictionary->removeObjectForKey(toString(L, 2));
    }
    return 0;
}

// The keys in insertion order, as a script array (1-based) of strings.
int dictionaryAllKeys(lua_State* L) {
    Dictionary* dictionary = ArgCheck(L).object(type::Dictionary).requireSelf<Dictionary>();
    // The count is a size hint for the array part, so that the table need not grow while it is
    // filled.
    lua_createtable(L, static_cast<int>(dictionary->count()), 0);
    int position = 1;
    for (const Dictionary::Entry& entry : dictionary->entries()) {
        // The key lands on top of the table, which is why the table is at -2 on the next line.
        // lua_rawseti pops the key again, so the table is back on top for the next round and for
        // the return. Keys "a" and "b" end up at positions 1 and 2.
        push(L, entry.key);
        lua_rawseti(L, -2, position++);
    }
    return 1;
}

}  // namespace

// openEngineBindings calls this before the other binding groups. Within it, classes and type names
// are set up before any methods are registered.
void openBaseBindings(lua_State* L) {
    registerObjectClasses<Object, String, Array, Dictionary>();
    declareTypes(L, {type::Object, type::String, type::Array, type::Dictionary});
    // isNull is a function of the module and not a method, because it must also take nil, which
    // has no methods.
    registerModuleFunctions(L, {{"isNull", isNull}});
    // retain, release and autorelease are written by hand since they also keep the record of
    // references the script owns. The plain reads are generated from the member pointers.
    registerClass<Object>(L, nullptr,
                          {{"retain", objectRetain},
                           {"release", objectRelease},
                           {"autorelease", objectAutorelease},
                           {"referenceCount", getter<&Object::referenceCount>},
                           {"uniqueId", getter<&Object::uniqueId>}});
    registerClass<String>(L, nullptr,
                          {{"create", stringCreate},
                           {"text", getter<&String::text>},
                           {"length", getter<&String::length>},
                           {"intValue", getter<&String::intValue>},
                           {"doubleValue", getter<&String::doubleValue>},
                           {"boolValue", getter<&String::boolValue>}});
    // The functions that take a position or an object are written by hand, while those without
    // arguments come from templates.
    registerClass<Array>(L, nullptr,
                         {{"create", arrayCreate},
                          {"count", getter<&Array::count>},
                          {"add", arrayAdd},
                          {"insert", arrayInsert},
                          {"objectAt", arrayObjectAt},
                          {"lastObject", getter<&Array::lastObject>},
                          {"contains", arrayContains},
                          {"indexOf", arrayIndexOf},
                          {"remove", arrayRemove},
                          {"removeAt", arrayRemoveAt},
                          {"removeAll", action<&Array::removeAll>}});
    registerClass<Dictionary>(L, nullptr,
                              {{"create", dictionaryCreate},
                               {"count", getter<&Dictionary::count>},
                               {"setObject", dictionarySetObject},
                               {"objectForKey", dictionaryObjectForKey},
                               {"stringForKey", dictionaryStringForKey},
                               {"removeObjectForKey", dictionaryRemoveObjectForKey},
                               {"removeAll", action<&Dictionary::removeAll>},
                               {"allKeys", dictionaryAllKeys}});
}

}  // namespace tern::lua
