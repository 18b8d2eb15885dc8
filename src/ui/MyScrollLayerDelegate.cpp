#include "ui/MyScrollLayerDelegate.h"

#include "scripting/MyLua.h"

void ScrollLayer::MyScrollLayerDelegate::scrollLayerScrolledToPageNumber(ScrollLayer* layer,
                                                                         int page) {
    MyLua::scrollLayerScrolledToPageNumber(target_, layer, page);
}

void ScrollLayer::MyScrollLayerDelegate::scrollLayerScrolledToPageNumber(ScrollLayer* layer,
                                                                         int page, int second) {
    MyLua::scrollLayerScrolledToPageNumber(target_, layer, page, second);
}

void ScrollLayer::MyScrollLayerDelegate::scrollingLayer(ScrollLayer* layer) {
    MyLua::scrollingLayer(target_, layer);
}

void ScrollLayer::MyScrollLayerDelegate::scrollLayerMoveEnded(ScrollLayer* layer) {
    MyLua::scrollLayerMoveEnded(target_, layer);
}
