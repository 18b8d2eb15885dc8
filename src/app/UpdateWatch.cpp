/*
 * Registers one listener on first use and keeps the first finish time; later finishes leave it
 * unchanged.
 */
#include "app/UpdateWatch.h"

#include "update/FileCheck.h"

UpdateWatch* UpdateWatch::shared() {
    static UpdateWatch* watch = [] {
        auto* made = new UpdateWatch();
        FileCheck::instance()->addDelegate(made);
        return made;
    }();
    return watch;
}

void UpdateWatch::checkFinish() {
    if (!finishedAt_) finishedAt_ = std::chrono::steady_clock::now();
}
