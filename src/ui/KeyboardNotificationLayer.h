// A layer that watches taps on a tracked text input node and can move its parent up while the
// keyboard is open. It hears every touch (priority 0, not swallowing); a touch whose end lies more
// than 5 points from its start, in x or in y, is a drag and ignored.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/input/ImeDispatcher.h"
#include "engine/scene/Layer.h"

namespace tern {
class TextInputNode;
class Touch;
}  // namespace tern

class KeyboardNotificationLayer : public tern::Layer, public tern::ImeDelegate {
  public:
    KeyboardNotificationLayer();

    // A tap, inside the tracked node's rectangle or not.
    virtual void onClickTrackNode(bool inside) = 0;
    // The host delivers no keyboard notifications on this platform. When one comes, the field that
    // has the keyboard moves its parent up as a tap does, and every field moves its parent back
    // when the keyboard goes.
    void keyboardWillShow(const tern::ImeKeyboardNotificationInfo& info) override;
    void keyboardWillHide(const tern::ImeKeyboardNotificationInfo& info) override;
    // Both move the parent in 0.35 s, only while animated is set.
    virtual void parentLayerUpMove();
    virtual void parentLayerBackMove();
    virtual void setAnimated(bool animated) { animated_ = animated; }
    bool isAnimated() const { return animated_; }

    bool touchBegan(tern::Touch* touch) override;
    void touchEnded(tern::Touch* touch) override;

    // The area of a tracked node: the box of the node that holds it (the field, as its sprite
    // shows it, whatever its anchor), in that node's own space; empty while it has no holder.
    static tern::Rect trackRect(const tern::Node* node);

  protected:
    // Taps count once the node is set; not retained (it is a child of the layer).
    tern::TextInputNode* trackNode_ = nullptr;
    tern::Point touchBeginPoint_;
    bool animated_ = false;
    tern::Point parentHomePosition_;
};
