// What a paged scroll layer tells about its scrolling and its page changes.
#pragma once

class ScrollLayer;

class ScrollLayerDelegate {
  public:
    virtual ~ScrollLayerDelegate() = default;
    // The finger has travelled far enough for the layer to follow it.
    virtual void scrollLayerScrollingStarted(ScrollLayer* layer) = 0;
    // A move ended on another page than the one reported last.
    virtual void scrollLayerScrolledToPageNumber(ScrollLayer* layer, int page) = 0;
    // Never sent by the layer itself.
    virtual void scrollLayerScrolledToPageNumber(ScrollLayer* layer, int page, int second) = 0;
    // The layer moved: under the finger, or one frame of a page move.
    virtual void scrollingLayer(ScrollLayer* layer) = 0;
    // Follows the page event of a move.
    virtual void scrollLayerMoveEnded(ScrollLayer* layer) = 0;
};
