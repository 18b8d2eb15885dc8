// The OpenGL ES 2.0 context the engine draws into. On a desktop it is an off-screen EGL surface on
// Mesa's renderer (software without a GPU), or an X11 window's; on a phone the system's view owns
// the context and the engine never makes one. Without a current context the engine runs headless:
// nodes are laid out, animated and counted, and nothing is drawn.
#pragma once

#include <memory>
#include <vector>

#include "engine/graphics/X11Window.h"

namespace tern {

class RenderContext {
  public:
    // The one context, or null while headless.
    static RenderContext* current();
    // Makes an off-screen surface of the given pixels current on the calling thread, replacing a
    // context made before (as a lost one is replaced). False, and still headless, when EGL fails.
    static bool createOffscreen(int width, int height);
    // The same with the frames shown in a window of the given pixels on the X display of DISPLAY.
    // The window's back buffer outlasts a swap, so a snapshot between frames reads the frame shown.
    static bool createWindow(int width, int height);
    // Back to headless; GL objects of the old context are forgotten.
    static void destroy();
    // Counts the contexts made; GL names belong to the generation that made them.
    static unsigned generation();

    ~RenderContext();
    int width() const { return width_; }
    int height() const { return height_; }
    // Shows the frame drawn in a window; nothing off-screen.
    void present();
    // What happened at the window since the last call; nothing off-screen.
    std::vector<WindowEvent> takeWindowEvents();

  private:
    struct Egl;
    RenderContext(std::unique_ptr<Egl> egl, int width, int height);
    // Makes a context for the surface made with `config` (an EGLConfig) and the current one.
    static bool makeCurrent(std::unique_ptr<Egl> egl, void* config, int width, int height);

    std::unique_ptr<Egl> egl_;
    int width_;
    int height_;
};

}  // namespace tern
