// An X server of a test's own: Xvfb on a display number it picks itself, stopped when the object
// goes. X's headers stay in the source file: their macros (None, Bool) clash with gtest's names.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/graphics/Image.h"
#include "support/ChildProcess.h"

namespace testing_support {

class VirtualDisplay {
  public:
    // The running server, or null with the reason in `why` when Xvfb is missing or does not start
    // within `limit`.
    static std::unique_ptr<VirtualDisplay> start(std::chrono::milliseconds limit, std::string* why);
    ~VirtualDisplay();

    // What DISPLAY names it by (":N").
    const std::string& name() const { return name_; }
    // The pixels the screen shows in its top left corner, top row first; empty when it cannot be
    // read.
    std::optional<tern::Image> grab(int width, int height) const;

  private:
    VirtualDisplay(const std::string& program, std::chrono::milliseconds limit);

    ChildProcess server_;
    std::chrono::milliseconds limit_;
    std::string name_;
};

}  // namespace testing_support
