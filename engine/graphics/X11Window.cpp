/*
 * Opens a fixed-size window on the X server and turns its queued X events into WindowEvent values.
 * The connection, the window and the close atom live in Handles, which releases them even when
 * opening stops early. Size hints, close protocol and event mask are set before the window is
 * mapped; after that, each takeEvents call drains the queue. The raw handles given out are valid
 * only while the X11Window lives.
 */
#include "engine/graphics/X11Window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "engine/base/Log.h"
#include "engine/graphics/GraphicsTexts.h"

namespace tern {

// Owns the connection and the window. The window is destroyed first because that request needs the
// open connection, and null or 0 marks what was not acquired yet.
struct X11Window::Handles {
    Display* display = nullptr;
    Window window = 0;
    Atom deleteWindow = 0;

    ~Handles() {
        if (!display) return;
        if (window) XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
};

std::unique_ptr<X11Window> X11Window::open(int width, int height) {
    auto handles = std::make_unique<Handles>();
    handles->display = XOpenDisplay(nullptr);
    if (!handles->display) {
        // XDisplayName with null gives the name that XOpenDisplay just tried, so the log shows
        // which display failed.
        log(texts::graphics::kNoDisplay, XDisplayName(nullptr));
        return nullptr;
    }
    Display* display = handles->display;
    handles->window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, unsigned(width),
                            unsigned(height), 0, 0, BlackPixel(display, DefaultScreen(display)));
    XStoreName(display, handles->window, texts::graphics::kWindowTitle);
    // The frame is the surface's size: a window manager must not stretch it.
    XSizeHints* hints = XAllocSizeHints();
    // Equal minimum and maximum fix the size: for 960 by 640 both widths are 960 and both heights
    // 640.
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, handles->window, hints);
    XFree(hints);
    handles->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Without this protocol a window manager typically cuts the client's connection to close the
    // window. With it, the request arrives as a ClientMessage.
    XSetWMProtocols(display, handles->window, &handles->deleteWindow, 1);
    // Button1MotionMask reports motion only while the first button is held, so a pointer that
    // merely moves gives no Drag. Client messages arrive without a mask.
    XSelectInput(display, handles->window,
                 ButtonPressMask | ButtonReleaseMask | Button1MotionMask | KeyPressMask);
    XMapWindow(display, handles->window);
    // Xlib buffers requests; the flush sends them now, so that the window does not wait for a
    // later call.
    XFlush(display);
    return std::unique_ptr<X11Window>(new X11Window(std::move(handles)));
}

X11Window::X11Window(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

// Defined here because the unique_ptr needs the complete Handles type to delete it.
X11Window::~X11Window() = default;

void* X11Window::display() const {
    return handles_->display;
}

unsigned long X11Window::window() const {
    return handles_->window;
}

std::vector<WindowEvent> X11Window::takeEvents() {
    std::vector<WindowEvent> events;
    Display* display = handles_->display;
    // XNextEvent blocks on an empty queue, so it is called only while XPending reports events.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
            case ButtonPress:
            case ButtonRelease:
                // The first button is the finger; the others (and the wheel) touch nothing.
                if (event.xbutton.button != Button1) break;
                events.push_back({event.type == ButtonPress ? WindowEvent::Kind::Press
                                                            : WindowEvent::Kind::Release,
                                  float(event.xbutton.x), float(event.xbutton.y)});
                break;
            case MotionNotify:
                events.push_back(
                    {WindowEvent::Kind::Drag, float(event.xmotion.x), float(event.xmotion.y)});
                break;
            case KeyPress: {
                // Index 0 is the key's symbol without modifiers, so holding Shift changes nothing.
                const KeySym key = XLookupKeysym(&event.xkey, 0);
                if (key == XK_Escape || key == XK_BackSpace) {
                    events.push_back({WindowEvent::Kind::Back});
                }
                break;
            }
            case ClientMessage:
                if (Atom(event.xclient.data.l[0]) == handles_->deleteWindow) {
                    events.push_back({WindowEvent::Kind::Close});
                }
                break;
            default:
                break;
        }
    }
    return events;
}

}  // namespace tern
