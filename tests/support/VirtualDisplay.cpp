/*
 * Runs Xvfb as a child process and reads its screen back as an image. Starting it finds the
 * program, launches it and takes the display name from the number it prints. Each grab then opens
 * and closes its own client connection under that name, so none is held between calls.
 */
#include "support/VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace testing_support {

namespace {

// The first executable match in PATH order wins, with /usr/bin alone searched when PATH is unset;
// an empty string means not found.
std::string findXvfb() {
    const char* path = std::getenv("PATH");
    std::istringstream directories(path ? path : "/usr/bin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        const std::string candidate = directory + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace

// -displayfd 1: Xvfb takes a free display and prints its number once it accepts clients.
VirtualDisplay::VirtualDisplay(const std::string& program, std::chrono::milliseconds limit)
    : server_({program, "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x640x24"}),
      limit_(limit) {}

std::unique_ptr<VirtualDisplay> VirtualDisplay::start(std::chrono::milliseconds limit,
                                                      std::string* why) {
    const std::string program = findXvfb();
    if (program.empty()) {
        *why = "Xvfb is not installed (tools/install-deps installs it)";
        return nullptr;
    }
    std::unique_ptr<VirtualDisplay> display(new VirtualDisplay(program, limit));
    // Waiting for the line end matters: the number 12 could arrive as "1" first and name the wrong
    // display.
    if (!display->server_.waitForOutput("\n", limit)) {
        *why = "Xvfb did not start: " + display->server_.errors();
        return nullptr;
    }
    std::istringstream number(display->server_.output());
    int n = -1;
    number >> n;
    display->name_ = ":" + std::to_string(n);
    return display;
}

// A clean stop removes the server's lock file and socket; one that hangs is killed by the child.
VirtualDisplay::~VirtualDisplay() {
    server_.sendSignal(SIGTERM);
    server_.wait(limit_);
}

std::optional<tern::Image> VirtualDisplay::grab(int width, int height) const {
    Display* display = XOpenDisplay(name_.c_str());
    if (!display) return std::nullopt;
    // The rectangle must fit the 640x640 screen, as X answers a larger one with a BadMatch error.
    XImage* shown = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(width),
                              unsigned(height), AllPlanes, ZPixmap);
    std::optional<tern::Image> image;
    if (shown) {
        image.emplace(width, height);
        uint8_t* out = image->rgba.data();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x, out += 4) {
                // The screen is 24-bit true colour: 0xRRGGBB.
                const unsigned long pixel = XGetPixel(shown, x, y);
                // Each cast keeps the low eight bits: 0x336699 gives 0x33, then 0x66 from 0x3366,
                // then 0x99.
                out[0] = uint8_t(pixel >> 16);
                out[1] = uint8_t(pixel >> 8);
                out[2] = uint8_t(pixel);
                out[3] = 255;
            }
        }
        XDestroyImage(shown);
    }
    // Reached with or without an image, so a failed read does not leak the connection.
    XCloseDisplay(display);
    return image;
}

}  // namespace testing_support
