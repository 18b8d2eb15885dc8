/*
 * Creates the one bridge instance on first request and seeds the generator that lrand48 draws the
 * registry ids from.
 */
#include "scripting/MyLua.h"

#include <cstdlib>
#include <ctime>

#include "engine/base/Log.h"
#include "scripting/ScriptingTexts.h"

MyLua* MyLua::singleTon = nullptr;

MyLua::MyLua() {
    srand48(static_cast<long>(std::time(nullptr)));
}

MyLua* MyLua::getInstance() {
    tern::log("%s", texts::scripting::kGetInstance);
    if (!singleTon) singleTon = new MyLua();
    return singleTon;
}
