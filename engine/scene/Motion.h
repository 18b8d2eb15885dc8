// Interval actions that move, scale and turn their target.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Action.h"

namespace tern {

// Ends at a fixed position wherever the target stands at the start, so running it again from there
// moves nothing.
class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, const Point& position);  // autoreleased

    MoveTo(float duration, const Point& position) : ActionInterval(duration), end_(position) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Point start_;
    Point end_;
};

// Shifts the target by a fixed amount from wherever it stands at the start, so each further run
// carries it on by the same delta.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Point& delta);  // autoreleased

    MoveBy(float duration, const Point& delta) : ActionInterval(duration), delta_(delta) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Point start_;
    Point delta_;
};

// The end scales are absolute, not factors on the present ones: going to 2 on a node already at
// scale 2 changes nothing.
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);  // autoreleased
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    ScaleTo(float duration, float scaleX, float scaleY)
        : ActionInterval(duration), endX_(scaleX), endY_(scaleY) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    // Overwritten with the target's own scales in startWithTarget.
    float startX_ = 1, startY_ = 1;
    float endX_, endY_;
};

// Turns the shorter way to an angle in degrees (clockwise positive).
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float degrees);  // autoreleased

    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float start_ = 0;
    float end_;
    // Signed turn from start_, from -180 to 180 degrees; startWithTarget derives it from end_,
    // which itself stays as given.
    float delta_ = 0;
};

}  // namespace tern
