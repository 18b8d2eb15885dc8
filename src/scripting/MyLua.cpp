#include "scripting/MyLua.h"

MyLua* MyLua::singleTon = nullptr;

MyLua* MyLua::getInstance() {
    if (!singleTon) singleTon = new MyLua();
    return singleTon;
}
