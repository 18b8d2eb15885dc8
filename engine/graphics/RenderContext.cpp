/*
 * Creates and owns the single EGL context, drawing either to an off-screen pbuffer or to an X11
 * window. Both create calls drop the old context, collect display, configuration and surface in an
 * Egl object, and pass it to makeCurrent, which adds the context, binds it and publishes the
 * instance. A failure on the way destroys the partly filled Egl and leaves the engine headless.
 * The generation counter outlives the contexts, so holders of GL names can tell when theirs are
 * stale.
 */
#include "engine/graphics/RenderContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/base/Log.h"
#include "engine/graphics/GraphicsTexts.h"

namespace tern {

// Owns the EGL objects of one context and may be only partly filled: the destructor releases
// whatever was made before a failure.
struct RenderContext::Egl {
    // Declared first so that it goes last, after the EGL objects drawn into it.
    std::unique_ptr<X11Window> window;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;

    ~Egl() {
        if (display == EGL_NO_DISPLAY) return;
        // Unbinds first, because EGL puts off destroying a context or surface while it is current.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        // An X11 display's EGL state points into the connection that closes next.
        if (window) eglTerminate(display);
        eglReleaseThread();
    }
};

namespace {

std::unique_ptr<RenderContext> instance;
// Goes up once for each context made current and never down, so the first context is generation 1
// and destroy leaves the number as it is.
unsigned contexts = 0;

// Extension entry points are looked up at run time. On null, the off-screen path falls back to the
// default display and the window path gives up.
PFNEGLGETPLATFORMDISPLAYEXTPROC platformDisplayEntry() {
    return reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
}

// Mesa's surfaceless platform needs no display server; the default display is the fallback.
EGLDisplay openOffscreenDisplay() {
    if (auto platformDisplay = platformDisplayEntry()) {
        EGLDisplay display =
            platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // A display that is found but does not initialize also falls through to the default one.
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
    return EGL_NO_DISPLAY;
}

EGLDisplay openWindowDisplay(const X11Window& window) {
    auto platformDisplay = platformDisplayEntry();
    if (!platformDisplay) return EGL_NO_DISPLAY;
    EGLDisplay display = platformDisplay(EGL_PLATFORM_X11_KHR, window.display(), nullptr);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
    return EGL_NO_DISPLAY;
}

// Takes the first configuration with at least 8 bits a channel that supports every bit in
// surfaceType.
bool chooseConfig(EGLDisplay display, EGLint surfaceType, EGLConfig* config) {
    const EGLint attributes[] = {
        EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE,     8,           EGL_GREEN_SIZE,      8,
        EGL_BLUE_SIZE,    8,           EGL_ALPHA_SIZE,      8,
        EGL_NONE};
    EGLint configs = 0;
    // eglChooseConfig succeeds even when nothing matches, so the count has to be checked as well.
    return eglChooseConfig(display, attributes, config, 1, &configs) && configs > 0;
}

}  // namespace

RenderContext* RenderContext::current() {
    return instance.get();
}

unsigned RenderContext::generation() {
    return contexts;
}

bool RenderContext::createOffscreen(int width, int height) {
    // The old context goes before the new one is tried, so a failure below leaves none at all.
    instance.reset();
    auto egl = std::make_unique<Egl>();
    egl->display = openOffscreenDisplay();
    if (egl->display == EGL_NO_DISPLAY) {
        log(texts::graphics::kNoContext, "no EGL display");
        return false;
    }
    EGLConfig config;
    if (!chooseConfig(egl->display, EGL_PBUFFER_BIT, &config)) {
        log(texts::graphics::kNoContext, "no RGBA8 pbuffer configuration");
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    // A failed surface is not tested here; makeCurrent checks for it together with the context.
    egl->surface = eglCreatePbufferSurface(egl->display, config, surfaceAttributes);
    return makeCurrent(std::move(egl), config, width, height);
}

bool RenderContext::createWindow(int width, int height) {
    instance.reset();
    auto egl = std::make_unique<Egl>();
    egl->window = X11Window::open(width, height);
    if (!egl->window) return false;
    egl->display = openWindowDisplay(*egl->window);
    if (egl->display == EGL_NO_DISPLAY) {
        log(texts::graphics::kNoContext, "no EGL display on X11");
        return false;
    }
    EGLConfig config;
    // Keeping the back buffer over a swap has to be supported by the configuration before the
    // surface attribute below can ask for it.
    if (!chooseConfig(egl->display, EGL_WINDOW_BIT | EGL_SWAP_BEHAVIOR_PRESERVED_BIT, &config)) {
        log(texts::graphics::kNoContext, "no RGBA8 window configuration that keeps its frame");
        return false;
    }
    egl->surface = eglCreateWindowSurface(
        egl->display, config, static_cast<EGLNativeWindowType>(egl->window->window()), nullptr);
    if (egl->surface != EGL_NO_SURFACE &&
        !eglSurfaceAttrib(egl->display, egl->surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) {
        log(texts::graphics::kNoContext, "the window cannot keep its frame over a swap");
        return false;
    }
    return makeCurrent(std::move(egl), config, width, height);
}

bool RenderContext::makeCurrent(std::unique_ptr<Egl> egl, void* config, int width, int height) {
    // eglCreateContext makes a context for the API bound at that moment, so this must come first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    egl->context = eglCreateContext(egl->display, config, EGL_NO_CONTEXT, contextAttributes);
    if (egl->surface == EGL_NO_SURFACE || egl->context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(egl->display, egl->surface, egl->surface, egl->context)) {
        log(texts::graphics::kNoContext, "cannot make the surface current");
        return false;
    }
    ++contexts;
    // The instance is already empty here. Replacing a live one at this point would run the old Egl
    // destructor after the new context was bound, and its eglMakeCurrent would unbind the new one.
    instance.reset(new RenderContext(std::move(egl), width, height));
    return true;
}

void RenderContext::destroy() {
    instance.reset();
}

RenderContext::RenderContext(std::unique_ptr<Egl> egl, int width, int height)
    : egl_(std::move(egl)), width_(width), height_(height) {}

// Defaulted here rather than in the header because unique_ptr needs the complete Egl type to
// delete it.
RenderContext::~RenderContext() = default;

void RenderContext::present() {
    if (egl_->window) eglSwapBuffers(egl_->display, egl_->surface);
}

std::vector<WindowEvent> RenderContext::takeWindowEvents() {
    return egl_->window ? egl_->window->takeEvents() : std::vector<WindowEvent>();
}

}  // namespace tern
