// Script bindings of the engine's services (director and view) and the type names of the other
// engine classes that scripts meet as arguments, results or bases of other bindings' classes.
#include <lua.hpp>

#include "engine/graphics/GLView.h"
#include "engine/input/Touch.h"
#include "engine/lua/ClassRegistration.h"
#include "engine/lua/LuaBinding.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/lua/ScriptTypes.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace tern::lua {

namespace {

namespace type = scripttype;

// tern.Director:shared() -> the director (a service: it is never collected or destroyed).
int directorShared(lua_State* L) {
    // The colon call passes the class table tern.Director as argument 1, so the check asks for
    // that table and not for a director object.
    ArgCheck(L).classTable(type::Director).require();
    pushPlain(L, Director::shared(), type::Director);
    return 1;
}

// director:runWithScene(scene) and director:replaceScene(scene) refuse nil.
int directorRunWithScene(lua_State* L) {
    // requireSelf ends the check chain and hands back the director from position 1. The scene at
    // position 2 is checked before toObject reads it, so the pointer goes to runWithScene without
    // a null test here; loosening requiredObject would let nil through to that call.
    Director* director =
        ArgCheck(L).object(type::Director).requiredObject(type::Scene).requireSelf<Director>();
    director->runWithScene(toObject<Scene>(L, 2));
    return 0;
}

// Takes the same path as directorRunWithScene: self and scene are both checked before the scene is
// read, so a refused call never reaches the director.
int directorReplaceScene(lua_State* L) {
    Director* director =
        ArgCheck(L).object(type::Director).requiredObject(type::Scene).requireSelf<Director>();
    director->replaceScene(toObject<Scene>(L, 2));
    return 0;
}

// director:exit([status]) asks the host to end the run with that exit status (0 when left out).
int directorExit(lua_State* L) {
    Director* director =
        ArgCheck(L).object(type::Director).optionalNumber().requireSelf<Director>();
    // lua_isnoneornil treats a missing argument and an explicit nil alike, so director:exit() ends
    // with 0 and director:exit(3) with 3.
    director->end(lua_isnoneornil(L, 2) ? 0 : toInt(L, 2));
    return 0;
}

// tern.GLView:shared() -> the view.
int glViewShared(lua_State* L) {
    ArgCheck(L).classTable(type::GLView).require();
    pushPlain(L, GLView::shared(), type::GLView);
    return 1;
}

// Classes with no functions of their own: scripts hold and pass their objects, and other bindings
// name them as bases.
template <typename... T>
void registerPlainClasses(lua_State* L) {
    (registerClass<T>(L, nullptr, {}), ...);
}

}  // namespace

// Works in three steps: Touch is entered as an object class, the type names are declared, and then
// the classes get their functions. Keep the names ahead of the classes, as the other two open
// functions do, because a class is registered under a name declared here.
void openServiceBindings(lua_State* L) {
    registerObjectClasses<Touch>();
    // Each class registered below has its name in this list. Scene, Size and Point are extra: they
    // get no class in this function, and Size and Point get theirs in openValueBindings. The same
    // name may be declared by several open functions, as Point is by three of them.
    declareTypes(L, {type::Director,
                     type::GLView,
                     type::Scheduler,
                     type::ActionManager,
                     type::TouchDispatcher,
                     type::KeypadDispatcher,
                     type::ImeDispatcher,
                     type::TextureCache,
                     type::SpriteFrameCache,
                     type::FileUtils,
                     type::AudioEngine,
                     type::NotificationCenter,
                     type::HttpClient,
                     type::TouchDelegate,
                     type::KeypadDelegate,
                     type::ImeDelegate,
                     type::AudioDelegate,
                     type::HttpRequestDelegate,
                     type::LabelProtocol,
                     type::Touch,
                     type::Texture,
                     type::SpriteFrame,
                     type::HttpRequest,
                     type::AbsFileCheck,
                     type::Scene,
                     type::Size,
                     type::Point});
    // The nullptr stands where value classes pass collect<T>, so no collector is given for the
    // director. Three kinds of entry are written by hand: shared takes the class table as self,
    // the two scene calls must refuse nil, and exit has an optional argument. The rest need no
    // special argument handling and use the templates.
    registerClass<Director>(L, nullptr,
                            {{"shared", directorShared},
                             {"runningScene", getter<&Director::runningScene>},
                             {"runWithScene", directorRunWithScene},
                             {"replaceScene", directorReplaceScene},
                             {"winSize", getter<&Director::winSize>},
                             {"visibleSize", getter<&Director::visibleSize>},
                             {"visibleOrigin", getter<&Director::visibleOrigin>},
                             {"contentScaleFactor", getter<&Director::contentScaleFactor>},
                             {"animationInterval", getter<&Director::animationInterval>},
                             {"pause", action<&Director::pause>},
                             {"resume", action<&Director::resume>},
                             {"isPaused", getter<&Director::isPaused>},
                             {"exit", directorExit}});
    registerClass<GLView>(L, nullptr,
                          {{"shared", glViewShared},
                           {"frameSize", getter<&GLView::frameSize>},
                           {"designResolutionSize", getter<&GLView::designResolutionSize>},
                           {"visibleSize", getter<&GLView::visibleSize>}});
    // The five entries are getters, so through these functions a script can read a touch but not
    // alter it.
    registerClass<Touch>(L, nullptr,
                         {{"id", getter<&Touch::id>},
                          {"location", getter<&Touch::location>},
                          {"previousLocation", getter<&Touch::previousLocation>},
                          {"startLocation", getter<&Touch::startLocation>},
                          {"delta", getter<&Touch::delta>}});

    // The fold calls registerClass once for each listed type, in list order, with an empty
    // function list. A type added here also needs its name in the declareTypes list above.
    registerPlainClasses<Texture, SpriteFrame, HttpRequest, AbsFileCheck, Scheduler, ActionManager,
                         TouchDispatcher, KeypadDispatcher, ImeDispatcher, TextureCache,
                         SpriteFrameCache, FileUtils, AudioEngine, NotificationCenter, HttpClient,
                         TouchDelegate, KeypadDelegate, ImeDelegate, AudioDelegate,
                         HttpRequestDelegate, LabelProtocol>(L);
}

}  // namespace tern::lua
