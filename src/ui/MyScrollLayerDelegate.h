// The scroll layer's delegate for scripts: forwards the events to the bridge's scroll callbacks
// with the target node.
#pragma once

#include "engine/base/WeakReference.h"
#include "ui/ScrollLayer.h"

class ScrollLayer::MyScrollLayerDelegate : public ScrollLayerDelegate {
  public:
    // The target is not retained (it is the screen that holds the layer); once it is destroyed
    // the events are dropped.
    explicit MyScrollLayerDelegate(tern::Node* target = nullptr) : target_(target) {}

    void setTarget(tern::Node* target) { target_ = tern::WeakReference<tern::Node>(target); }
    // Null once the target is destroyed (the events are dropped from then on).
    tern::Node* target() const { return target_.get(); }

    void scrollLayerScrollingStarted(ScrollLayer* layer) override {}
    void scrollLayerScrolledToPageNumber(ScrollLayer* layer, int page) override;
    void scrollLayerScrolledToPageNumber(ScrollLayer* layer, int page, int second) override;
    void scrollingLayer(ScrollLayer* layer) override;
    void scrollLayerMoveEnded(ScrollLayer* layer) override;

  private:
    tern::WeakReference<tern::Node> target_;
};
