/*
 * Supplies the game's version text, which scripts read through appVersion.
 */
#include "scripting/MyLua.h"

const char* MyLua::appVersion() {
    return "1.14";
}
