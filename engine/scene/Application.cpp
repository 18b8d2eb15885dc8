/*
 * Keeps a pointer to the application constructed last; run adopts the calling thread as the main
 * one before launching.
 */
#include "engine/scene/Application.h"

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/scene/SceneTexts.h"

namespace tern {

namespace {
Application* sharedApplication = nullptr;
}

Application* Application::shared() {
    return sharedApplication;
}

Application::Application() {
    if (sharedApplication) log("%s", texts::scene::kSecondApplication);
    sharedApplication = this;
}

Application::~Application() {
    // A later application may have replaced this one and must stay registered.
    if (sharedApplication == this) sharedApplication = nullptr;
}

bool Application::run() {
    mainthread::adoptCurrentThread();
    return applicationDidFinishLaunching();
}

}  // namespace tern
