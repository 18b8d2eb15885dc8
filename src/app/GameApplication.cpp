#include "app/GameApplication.h"

#include <cstring>
#include <lua.hpp>

#include "app/AppTexts.h"
#include "app/SceneFileCheck.h"
#include "app/SdkHost.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/bindings/EngineBindings.h"
#include "engine/graphics/GLView.h"
#include "engine/graphics/Texture.h"
#include "engine/lua/LuaEngine.h"
#include "engine/packages/ScriptPackages.h"
#include "engine/scene/Director.h"
#include "platform/SDKBase.h"
#include "scripting/LuaBindings.h"
#include "scripting/LuaEventHandler.h"
#include "scripting/MyLua.h"
#include "scripting/StartScene.h"
#include "ui/CustomNodes.h"
#include "ui/LayerLoader.h"
#include "ui/LayoutProxy.h"
#include "ui/ScrollLayerBinding.h"
#include "ui/StrokeLabel.h"
#include "ui/TextFieldBinding.h"
#include "update/FileCheck.h"
#include "update/UpdateBindings.h"

namespace {

constexpr float kDesignWidth = 320;
constexpr double kAnimationInterval = 1.0 / 60;
constexpr float kContentScale = 2;
constexpr char kMusicSwitchKey[] = "enableMusic";

// The shell's classes that open with the script packages, in this order: the layout proxy's entry
// also opens LuaEventHandler and LuaCallFuncInterval.
constexpr lua_CFunction kScriptPackageBindings[] = {
    luaopen_LayoutProxy_luabinding,
};

// The update scene, for the launch and for a restart from the scripts.
void handOverStartScene() {
    setStartScene({[]() -> tern::Scene* { return SceneFileCheck::create(); },
                   []() { FileCheck::instance()->init(); }});
}

}  // namespace

const std::vector<GameApplication::BindingEntry>& GameApplication::shellBindings() {
    static const std::vector<BindingEntry> entries = {
        luaopen_NSObject_luabinding,
        luaopen_MyClient_luabinding,
        luaopen_MyLua_luabinding,
        luaopen_FileCheck_luabinding,
        luaopen_CallLuaFunc_luabinding,
        luaopen_SDKBase_luabinding,
        luaopen_layerLoader_luabinding,
        luaopen_Localization_luabinding,
        luaopen_ScrollLayer_luabinding,
        luaopen_cardlSprite_luabinding,
        luaopen_TextField_luabinding,
        luaopen_StrokeLabel_luabinding,
        luaopen_ScriptActionInterval_luabinding,
        luaopen_ScriptProgressTo_luabinding,
        luaopen_AudioManager_luabinding,
    };
    return entries;
}

GameApplication::~GameApplication() {
    tern::AudioEngine::shared()->end();
}

bool GameApplication::applicationDidFinishLaunching() {
    tern::Director* director = tern::Director::shared();
    tern::GLView* view = tern::GLView::shared();

    // 1. The view.
    director->setGLView(view);

    // 2. The design resolution: always 320 points wide, as high as the screen's aspect asks.
    tern::Size frame = view->frameSize();
    view->setDesignResolutionSize(kDesignWidth, frame.height * kDesignWidth / frame.width,
                                  tern::ResolutionPolicy::NoBorder);

    // 3. and 4. Frame rate and content scale.
    director->setAnimationInterval(kAnimationInterval);
    director->setContentScaleFactor(kContentScale);

    // 5. and 6. Texture settings.
    tern::Texture::setDefaultPixelFormat(tern::PixelFormat::RGBA8888);
    tern::Texture::setPvrImagesHavePremultipliedAlpha(true);

    // 7. The update scene, before any script engine exists.
    handOverStartScene();
    director->runWithScene(createStartScene());

    // 8. The channel account SDK, before any script engine exists.
    installSdkHost();
    SDKBase* sdk = SDKBase::instace();
    sdk->initSdk();
    tern::log(texts::app::kChannelSdkReady, sdk->channelId());

    // 9. The script engine and its state, with the engine's classes.
    tern::LuaEngine* engine = tern::LuaEngine::defaultEngine();
    tern::setScriptEngine(engine);
    lua_State* L = engine->stack()->state();
    tern::lua::openEngineBindings(L);

    // 10. Script errors outside every protected call end the process.
    lua_atpanic(L, MyLua::getLuaLog);

    // 11. The engine's own script packages, then the further package whose entry also registers
    // the shell's layout proxy and script event handlers.
    tern::lua::openScriptExtensions(L);
    tern::lua::openExtraBindings(L);
    for (lua_CFunction open : kScriptPackageBindings) open(L);

    // 12. The shell's bindings.
    loadMyPartyLua(L);

    // 13. No script runs here: the first scene starts the game's scripts when it is done.
    tern::log(texts::app::kLaunchFinished, frame.width, frame.height);
    return true;
}

void GameApplication::loadMyPartyLua(lua_State* L) {
    for (BindingEntry open : shellBindings()) open(L);
    LayerLoader::initLoadLayers();
    MyLua::getInstance();
}

void GameApplication::applicationDidEnterBackground() {
    tern::Director* director = tern::Director::shared();
    director->stopAnimation();
    director->pause();
    tern::AudioEngine* audio = tern::AudioEngine::shared();
    audio->pauseBackgroundMusic();
    audio->pauseAllEffects();
    tern::log("%s", texts::app::kEnteredBackground);
    if (LuaEventHandler* handler = LuaEventHandler::appHandler()) {
        handler->applicationStateChange(kLuaEventAppEnterBackground);
    }
}

void GameApplication::applicationWillEnterForeground() {
    tern::Director* director = tern::Director::shared();
    director->startAnimation();
    director->resume();

    MyLua::getInstance();
    const char* music = MyLua::readerStringFromFile(kMusicSwitchKey);
    // Sound the player switched off stays off; a value never stored counts as on.
    bool soundOn = !music || std::strcmp(music, "true") == 0;
    tern::AudioEngine* audio = tern::AudioEngine::shared();
    if (soundOn) {
        audio->resumeBackgroundMusic();
        audio->resumeAllEffects();
    } else {
        audio->pauseBackgroundMusic();
        audio->pauseAllEffects();
    }
    tern::log(texts::app::kEnteringForeground, soundOn ? "on" : "off");
    if (LuaEventHandler* handler = LuaEventHandler::appHandler()) {
        handler->applicationStateChange(kLuaEventAppEnterForeground);
    }
}
