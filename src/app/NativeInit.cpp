#include "app/NativeInit.h"

#include "app/GameApplication.h"
#include "engine/events/NotificationCenter.h"
#include "engine/graphics/DrawingPrimitives.h"
#include "engine/graphics/GLState.h"
#include "engine/graphics/GLView.h"
#include "engine/graphics/RenderContext.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"

namespace {

constexpr char kComeToForeground[] = "event_come_to_foreground";

}  // namespace

void nativeInit(int width, int height) {
    if (tern::Director::shared()->glView()) {
        restoreRenderingContext();
        return;
    }
    tern::GLView::shared()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    // The programs are built now when a surface exists; headless, drawing never needs them.
    if (tern::RenderContext::current()) tern::glstate::reloadDefaultShaders();
    // The one application lives as long as the process.
    auto* application = new GameApplication();
    application->run();
}

void restoreRenderingContext() {
    tern::draw::reinitialise();
    tern::glstate::invalidateStateCache();
    tern::glstate::reloadDefaultShaders();
    tern::TextureCache::shared()->reloadAllTextures();
    tern::NotificationCenter::shared()->post(kComeToForeground);
    tern::Director::shared()->setGLDefaultValues();
}
