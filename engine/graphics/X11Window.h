// A window on the X display of DISPLAY, of a fixed size, for the desktop's drawn frames. X's own
// headers stay in the source file: their macros (None, Bool, Status) clash with ordinary names.
#pragma once

#include <memory>
#include <vector>

namespace tern {

// What the person at the window did, in window pixels with the origin at the top left.
struct WindowEvent {
    enum class Kind { Press, Drag, Release, Back, Close };
    Kind kind;
    float x = 0;
    float y = 0;
};

class X11Window {
  public:
    // The shown window, or null (and a log line) when there is no display to show it on.
    static std::unique_ptr<X11Window> open(int width, int height);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    // The Xlib Display* and Window, for EGL's X11 platform.
    void* display() const;
    unsigned long window() const;
    // The events that arrived since the last call, without waiting for any.
    std::vector<WindowEvent> takeEvents();

  private:
    struct Handles;
    explicit X11Window(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> handles_;
};

}  // namespace tern
