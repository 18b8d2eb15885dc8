/*
 * Launches the game shell inside the test process through nativeInit and checks what the launch
 * leaves in the engine's shared objects: the view and director settings, the Lua state with its
 * bindings, the channel SDK and the first scene. State is read back through the singletons, so
 * what a launch is meant to find, such as a resource root, a log capture or the activity's answer,
 * has to be in place before nativeInit is called. The later tests drive the application's
 * background and foreground calls and its destructor, and watch the audio engine for the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <lua.hpp>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/NativeInit.h"
#include "app/SceneFileCheck.h"
#include "crypto/ScriptFile.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Dictionary.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/GLView.h"
#include "engine/graphics/Texture.h"
#include "engine/lua/LuaEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptEngine.h"
#include "platform/SDKBase.h"
#include "scripting/LuaBindings.h"
#include "scripting/MyLua.h"
#include "support/CapturedLog.h"
#include "support/EmbeddedJvm.h"
#include "support/ScratchDirectory.h"
#include "ui/CustomNodes.h"
#include "ui/LayerLoader.h"
#include "ui/StrokeLabel.h"
#include "ui/TextFieldBinding.h"

namespace {

using testing_support::ScratchDirectory;

// A device frame and the design height it should give. The design width is fixed at 320, so the
// height is 320 * height / width: 480x800 gives 533.33 and 1080x1920 gives 568.89.
struct Frame {
    int width, height;
    float designHeight;
};

class LaunchOnFrame : public ::testing::TestWithParam<Frame> {};

TEST_P(LaunchOnFrame, ConfiguresTheEngineFor320PointsWidth) {
    nativeInit(GetParam().width, GetParam().height);

    tern::Director* director = tern::Director::shared();
    tern::GLView* view = tern::GLView::shared();
    EXPECT_EQ(director->glView(), view);
    EXPECT_EQ(view->frameSize(), tern::Size(GetParam().width, GetParam().height));
    EXPECT_EQ(view->designResolutionSize().width, 320);
    EXPECT_FLOAT_EQ(view->designResolutionSize().height, GetParam().designHeight);
    EXPECT_EQ(view->resolutionPolicy(), tern::ResolutionPolicy::NoBorder);
    // This is 1.0 / 60 as a double. EXPECT_EQ allows no rounding, so an interval computed in float
    // would fail here.
    EXPECT_EQ(director->animationInterval(), 0.016666666666666666);
    EXPECT_EQ(director->contentScaleFactor(), 2.0f);
    EXPECT_EQ(tern::Texture::defaultPixelFormat(), tern::PixelFormat::RGBA8888);
    EXPECT_TRUE(tern::Texture::pvrImagesHavePremultipliedAlpha());
    // dynamic_cast gives null both when there is no running scene and when the scene is of another
    // class, so one check covers the two. The next line does the same for the application.
    EXPECT_NE(dynamic_cast<SceneFileCheck*>(director->runningScene()), nullptr);
    EXPECT_NE(dynamic_cast<GameApplication*>(tern::Application::shared()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Portrait, LaunchOnFrame,
                         ::testing::Values(Frame{480, 800, 533.333333f},
                                           Frame{1080, 1920, 568.888889f}));

TEST(Launch, InstallsTheScriptEngineWithThePanicHandlerAndTheShellsBindings) {
    nativeInit(480, 800);
    tern::LuaEngine* engine = tern::LuaEngine::defaultEngine();
    EXPECT_EQ(tern::scriptEngine(), engine);

    lua_State* L = engine->state();
    // lua_atpanic installs its argument as it returns the old handler, so reading the handler
    // removes it. The second call puts it back; without that the state would be left with none.
    lua_CFunction panic = lua_atpanic(L, nullptr);
    lua_atpanic(L, panic);
    EXPECT_EQ(panic, &MyLua::getLuaLog);

    // The engine's packages are there, and the shell's classes stand on the engine's: an NSObject
    // answers the base object's functions.
    ASSERT_EQ(luaL_dostring(L,
                            "return type(package.preload.json), type(tern.crypto),"
                            " NSObject:new():referenceCount(), type(MyLua.import)"),
              0)
        << lua_tostring(L, -1);
    // The chunk's four results lie on the stack in the order of its return list: -4 is the first,
    // -1 the last. A new NSObject answers 1, the single reference it is made with.
    EXPECT_STREQ(lua_tostring(L, -4), "function");
    EXPECT_STREQ(lua_tostring(L, -3), "table");
    EXPECT_EQ(lua_tonumber(L, -2), 1);
    EXPECT_STREQ(lua_tostring(L, -1), "function");
    lua_pop(L, 4);
}

// The text field's entry adds its forms to MyLua's class, which must be there already: an entry
// may extend only classes that entries before it opened.
TEST(Launch, OpensTheShellsBindingsWithTheBridgeBeforeWhatExtendsIt) {
    const std::vector<GameApplication::BindingEntry>& entries = GameApplication::shellBindings();
    auto bridge = std::find(entries.begin(), entries.end(), &luaopen_MyLua_luabinding);
    auto textField = std::find(entries.begin(), entries.end(), &luaopen_TextField_luabinding);
    // Both entries must be found before the order is compared: a missing text field entry would be
    // end(), and a found bridge comes before that too, so the comparison alone would pass.
    ASSERT_NE(bridge, entries.end());
    ASSERT_NE(textField, entries.end());
    EXPECT_LT(bridge, textField);

    nativeInit(480, 800);
    lua_State* L = tern::LuaEngine::defaultEngine()->state();
    ASSERT_EQ(luaL_dostring(L,
                            "return type(MyClient.send), type(SDKBase.instace),"
                            " type(AudioManager.sharedManager), type(MyLua.openURL),"
                            " type(ScrollLayer.create), type(TextField.setMaxLength),"
                            " type(MyLua.TextFieldWithSprite_offset)"),
              0)
        << lua_tostring(L, -1);
    // Index -7 is the first result and -1 the last, so the index printed on a failure tells which
    // name of the return list is absent.
    for (int i = -7; i < 0; ++i) EXPECT_STREQ(lua_tostring(L, i), "function") << i;
    lua_pop(L, 7);

    // The layout classes: the proxy opened with the script packages, the registry filled.
    ASSERT_EQ(luaL_dostring(L,
                            "return type(LayoutProxy.create), type(LuaEventHandler.create),"
                            " type(LuaCallFuncInterval.create), type(LayerLoader.getReader),"
                            " type(cardlSprite.create), type(StrokeLabel.setStrokeSize)"),
              0)
        << lua_tostring(L, -1);
    for (int i = -6; i < 0; ++i) EXPECT_STREQ(lua_tostring(L, i), "function");
    lua_pop(L, 6);
    ASSERT_TRUE(LayerLoader::getLayerMap());
    // The count is exact, so registering or dropping a loader in the layer map means changing this
    // number as well.
    EXPECT_EQ(LayerLoader::getLayerMap()->count(), 21u);
}

TEST(Launch, SetsUpTheChannelSdkBeforeTheScriptEngine) {
    testing_support::CapturedLog log;
    bool sawSdkLine = false;
    // Starts as true so that the test also fails here if the SDK's line is not logged and the
    // capture below leaves the value alone. The line is compared whole, so a change to its wording
    // breaks this test.
    bool scriptEngineThen = true;
    tern::setLogCapture([&](const std::string& line) {
        if (line == "GameApplication------------------------------channel 9 account SDK set up") {
            sawSdkLine = true;
            scriptEngineThen = tern::scriptEngine() != nullptr;
        }
    });
    nativeInit(480, 800);
    EXPECT_TRUE(sawSdkLine);
    EXPECT_FALSE(scriptEngineThen);
    EXPECT_EQ(SDKBase::instace()->channelId(), 9);
    EXPECT_NE(tern::scriptEngine(), nullptr);
}

TEST(Launch, RunsNoScript) {
    ScratchDirectory resources;
    std::vector<unsigned char> main = crypto::encryptScript("mainRan = true");
    // The same script is offered in encrypted and in plain form, and the resource root is set
    // before the launch. A launch that ran either file would set the global mainRan, which reads
    // as nil only if neither ran.
    resources.write("scripts/main.lcp", std::string(main.begin(), main.end()));
    resources.write("scripts/main.lua", "mainRan = true");
    tern::FileUtils::shared()->setResourceRoot(resources.path());

    nativeInit(480, 800);
    lua_State* L = tern::LuaEngine::defaultEngine()->state();
    lua_getglobal(L, "mainRan");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST(Launch, TheFirstSceneNeedsNoScriptEngine) {
    tern::Retained<tern::Scene> scene(SceneFileCheck::create());
    EXPECT_NE(scene.get(), nullptr);
    // Nothing in this test launches the application, so the engine is null only if no earlier test
    // in the same process left one behind.
    EXPECT_EQ(tern::scriptEngine(), nullptr);
}

class MusicSwitch : public ::testing::Test {
  protected:
    // The writable directory is the activity's answer to "getPhonePath", as on the phone.
    void SetUp() override {
        testing_support::startJvm();
        // The JVM runs before the activity is given its answer, and the answer is there before
        // nativeInit, so a launch that asks for the directory already gets the scratch one.
        testing_support::activity::setAnswer("getPhonePath", writable_.path());
        nativeInit(480, 800);
        application_ = tern::Application::shared();
    }

    ScratchDirectory writable_;
    tern::Application* application_ = nullptr;
};

TEST_F(MusicSwitch, SoundComesBackOnlyWhenTheStoredSwitchIsAbsentOrTrue) {
    struct Case {
        const char* stored;  // null: no key file
        bool soundOn;
    } cases[] = {{nullptr, true}, {"true", true}, {"false", false}, {"", false}, {"True", false}};
    tern::AudioEngine* audio = tern::AudioEngine::shared();
    // The music and the effect are started once and shared by all the cases, so each case begins
    // with the state the one before left. After "false" both are still paused when the next case
    // starts.
    audio->playBackgroundMusic("music.mp3", true);
    unsigned effect = audio->playEffect("click.wav", true);
    for (const Case& c : cases) {
        // An absent file and an empty one are different cases: absent means sound on, empty means
        // off. Removing a file that is not there is no error, which the first round relies on.
        std::filesystem::remove(writable_.path("userdatas/enableMusic"));
        if (c.stored) writable_.write("userdatas/enableMusic", c.stored);
        const char* what = c.stored ? c.stored : "(absent)";

        // Going to the background pauses sound whatever the switch holds; the stored value matters
        // only on the way back.
        application_->applicationDidEnterBackground();
        EXPECT_FALSE(tern::Director::shared()->isAnimating());
        EXPECT_TRUE(tern::Director::shared()->isPaused());
        EXPECT_EQ(audio->backgroundMusicState(), tern::AudioEngine::State::Paused) << what;
        EXPECT_EQ(audio->effectState(effect), tern::AudioEngine::State::Paused) << what;

        application_->applicationWillEnterForeground();
        EXPECT_TRUE(tern::Director::shared()->isAnimating());
        EXPECT_FALSE(tern::Director::shared()->isPaused());
        auto expected =
            c.soundOn ? tern::AudioEngine::State::Playing : tern::AudioEngine::State::Paused;
        EXPECT_EQ(audio->backgroundMusicState(), expected) << what;
        EXPECT_EQ(audio->effectState(effect), expected) << what;
    }
}

TEST_F(MusicSwitch, SoundSwitchedOffStaysOffWhenItWasResumedElsewhere) {
    writable_.write("userdatas/enableMusic", "false");
    tern::AudioEngine* audio = tern::AudioEngine::shared();
    audio->playBackgroundMusic("music.mp3", true);
    // No trip to the background comes first, so the music is still playing here. The call has to
    // pause it; merely leaving out the resume would not be enough.
    application_->applicationWillEnterForeground();
    EXPECT_EQ(audio->backgroundMusicState(), tern::AudioEngine::State::Paused);
}

TEST(GameApplicationLifetime, TheDestructorShutsTheAudioDown) {
    // Built without nativeInit and deleted by hand, because the checks are about what the
    // destructor leaves: an ended audio engine and no shared application.
    auto* application = new GameApplication();
    tern::AudioEngine::shared()->playBackgroundMusic("music.mp3", true);
    delete application;
    EXPECT_TRUE(tern::AudioEngine::shared()->hasEnded());
    EXPECT_EQ(tern::Application::shared(), nullptr);
}

}  // namespace
