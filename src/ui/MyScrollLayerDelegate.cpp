/*
 * Passes scroll events on to the MyLua function of the same name, with the target node put first.
 * The target is held weakly, so each method tests it before the call, and a destroyed node never
 * reaches the scripts.
 */
#include "ui/MyScrollLayerDelegate.h"

#include "scripting/MyLua.h"

void ScrollLayer::MyScrollLayerDelegate::scrollLayerScrolledToPageNumber(ScrollLayer* layer,
                                                                         int page) {
    if (!target_.expired()) MyLua::scrollLayerScrolledToPageNumber(target_.get(), layer, page);
}

void ScrollLayer::MyScrollLayerDelegate::scrollLayerScrolledToPageNumber(ScrollLayer* layer,
                                                                         int page, int second) {
    // This overload passes both page numbers on unchanged.
    if (!target_.expired()) {
        MyLua::scrollLayerScrolledToPageNumber(target_.get(), layer, page, second);
    }
}

void ScrollLayer::MyScrollLayerDelegate::scrollingLayer(ScrollLayer* layer) {
    if (!target_.expired()) MyLua::scrollingLayer(target_.get(), layer);
}

void ScrollLayer::MyScrollLayerDelegate::scrollLayerMoveEnded(ScrollLayer* layer) {
    if (!target_.expired()) MyLua::scrollLayerMoveEnded(target_.get(), layer);
}
