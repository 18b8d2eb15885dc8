// One finger on the screen, in design points (origin bottom left, y up).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace tern {

class Touch : public Object {
  public:
    Touch(int id, const Point& location)
        : id_(id), location_(location), previous_(location), start_(location) {}

    int id() const { return id_; }
    const Point& location() const { return location_; }
    const Point& previousLocation() const { return previous_; }
    // Where the finger went down.
    const Point& startLocation() const { return start_; }
    Point delta() const { return location_ - previous_; }

    void moveTo(const Point& location) {
        previous_ = location_;
        location_ = location;
    }

  private:
    int id_;
    Point location_;
    Point previous_;
    Point start_;
};

}  // namespace tern
