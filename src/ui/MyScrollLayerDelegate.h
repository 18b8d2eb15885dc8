// The scroll layer's delegate for scripts: forwards the events to the bridge's scroll callbacks
// with the target node.
#pragma once

#include "ui/ScrollLayer.h"

class ScrollLayer::MyScrollLayerDelegate : public ScrollLayerDelegate {
  public:
    // The target is not retained: it is the screen that holds the layer.
    explicit MyScrollLayerDelegate(tern::Node* target = nullptr) : target_(target) {}

    void setTarget(tern::Node* target) { target_ = target; }
    tern::Node* target() const { return target_; }

    void scrollLayerScrollingStarted(ScrollLayer* layer) override {}
    void scrollLayerScrolledToPageNumber(ScrollLayer* layer, int page) override;
    void scrollLayerScrolledToPageNumber(ScrollLayer* layer, int page, int second) override;
    void scrollingLayer(ScrollLayer* layer) override;
    void scrollLayerMoveEnded(ScrollLayer* layer) override;

  private:
    tern::Node* target_;
};
