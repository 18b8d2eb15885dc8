// Shows part of a sprite according to a percentage: a bar that grows from a midpoint, or a radial
// sweep around it that starts at twelve o'clock.
#pragma once

#include <vector>

#include "engine/base/Retained.h"
#include "engine/scene/Sprite.h"

namespace tern {

enum class ProgressTimerType { Radial = 0, Bar = 1 };

class ProgressTimer : public Node {
  public:
    static ProgressTimer* create(Sprite* sprite);  // autoreleased; null without a sprite

    ProgressTimer();
    bool initWithSprite(Sprite* sprite);

    Sprite* sprite() const { return sprite_.get(); }
    // The timer takes the sprite's content size.
    void setSprite(Sprite* sprite);
    ProgressTimerType type() const { return type_; }
    void setType(ProgressTimerType type) { type_ = type; }
    // 0 to 100; values outside are clamped.
    float percentage() const { return percentage_; }
    void setPercentage(float percentage);
    // In the sprite's unit square (each coordinate 0 to 1, clamped): the centre of the sweep, or
    // where the bar grows from.
    const Point& midpoint() const { return midpoint_; }
    void setMidpoint(const Point& midpoint);
    // How much each axis of a bar follows the percentage (0: shown whole, 1: grows fully).
    const Point& barChangeRate() const { return barChangeRate_; }
    void setBarChangeRate(const Point& rate) { barChangeRate_ = rate; }
    // Radial sweeps run counter-clockwise when reversed.
    bool isReverseDirection() const { return reverseDirection_; }
    void setReverseDirection(bool reverse) { reverseDirection_ = reverse; }

    // What a bar shows, in the timer's space.
    Rect barRect() const;
    // The angle a radial sweep covers, in degrees, clockwise positive.
    float sweepDegrees() const;

    void setColour(const Rgb& colour) override;
    void setOpacity(uint8_t opacity) override;

    // The shown part of the sprite's image: the bar's rectangle, or the sweep cut to the content
    // rectangle. Nothing at 0 %.
    void draw() override;

  private:
    // The outline of the radial sweep, in the timer's space, starting at the midpoint.
    std::vector<Point> sweepOutline() const;

    Retained<Sprite> sprite_;
    ProgressTimerType type_ = ProgressTimerType::Radial;
    float percentage_ = 0;
    Point midpoint_;
    Point barChangeRate_;
    bool reverseDirection_ = false;
};

}  // namespace tern
