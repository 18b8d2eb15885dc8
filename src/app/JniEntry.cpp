// Entry points that the Java side calls: loading the library, and the renderer's native init once
// the rendering surface exists. The renderer's other native methods are the engine's.
#include <jni.h>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/events/NotificationCenter.h"
#include "engine/graphics/DrawingPrimitives.h"
#include "engine/graphics/GLState.h"
#include "engine/graphics/TextureCache.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/jni/Jni.h"
#include "engine/nodes/Scene.h"

namespace {

using namespace tern;

constexpr char kComeToForeground[] = "event_come_to_foreground";
constexpr char kLaunchFinished[] = "StartupApplication: launch finished on a %gx%g frame";
constexpr char kEnteredBackground[] = "StartupApplication: entered background";
constexpr char kEnteringForeground[] = "StartupApplication: will enter foreground";

// The application until the game's own launch order takes its place: it attaches the view,
// shows an empty scene, follows background and foreground, and ends the game on the back key.
class StartupApplication final : public Application, public KeypadDelegate {
  public:
    bool applicationDidFinishLaunching() override {
        Director* director = Director::shared();
        GLView* view = GLView::shared();
        director->setGLView(view);
        director->runWithScene(Scene::create());
        director->keypadDispatcher()->addDelegate(this);
        log(kLaunchFinished, view->frameSize().width, view->frameSize().height);
        return true;
    }

    void applicationDidEnterBackground() override {
        Director::shared()->stopAnimation();
        Director::shared()->pause();
        log("%s", kEnteredBackground);
    }

    void applicationWillEnterForeground() override {
        Director::shared()->startAnimation();
        Director::shared()->resume();
        log("%s", kEnteringForeground);
    }

    void keyBackClicked() override { Director::shared()->end(); }
};

void startApplication(int width, int height) {
    GLView::shared()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    static Application* application = new StartupApplication();  // lives as long as the process
    application->run();
}

// The surface was recreated: the old context and everything in it are gone.
void restoreRenderingContext() {
    draw::reinitialise();
    glstate::invalidateStateCache();
    glstate::reloadDefaultShaders();
    TextureCache::shared()->reloadAllTextures();
    NotificationCenter::shared()->post(kComeToForeground);
    Director::shared()->setGLDefaultValues();
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    tern::jni::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

extern "C" JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeInit(JNIEnv*, jclass,
                                                                               jint width,
                                                                               jint height) {
    if (tern::Director::shared()->glView() == nullptr) {
        startApplication(width, height);
    } else {
        restoreRenderingContext();
    }
}
