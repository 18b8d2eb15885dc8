/*
 * Keeps one flat list of observers in registration order and calls the handlers whose name matches
 * a post. Each entry is shared between that list and the snapshot a running post works from, and
 * its active flag tells the snapshot what was removed since. Nothing here locks, so callers must
 * not register, remove and post from several threads at once.
 */
#include "engine/events/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Object.h"
#include "engine/base/Retained.h"

namespace tern {

NotificationCenter* NotificationCenter::shared() {
    static NotificationCenter* instance = new NotificationCenter();
    return instance;
}

bool NotificationCenter::addObserver(Object* target, const std::string& name, Handler handler) {
    if (!handler) return false;
    for (const auto& observer : observers_) {
        if (observer->target == target && observer->name == name) return false;
    }
    observers_.push_back(std::make_shared<Observer>(Observer{target, name, std::move(handler)}));
    return true;
}

void NotificationCenter::removeObserver(Object* target, const std::string& name) {
    // addObserver keeps each pair of target and name unique, so the first match is the only one.
    auto found = std::find_if(observers_.begin(), observers_.end(), [&](const auto& observer) {
        return observer->target == target && observer->name == name;
    });
    if (found == observers_.end()) return;
    (*found)->active = false;
    observers_.erase(found);
}

size_t NotificationCenter::removeAllObservers(Object* target) {
    size_t before = observers_.size();
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](const auto& observer) {
                                        if (observer->target != target) return false;
                                        // Marked as well as erased, since a post under way may
                                        // still hold the entry in its snapshot and tests only this
                                        // flag.
                                        observer->active = false;
                                        return true;
                                    }),
                     observers_.end());
    return before - observers_.size();
}

void NotificationCenter::post(const std::string& name, Object* object) {
    Retained<Object> held = object;
    // Handlers may add or remove observers, which would upset a loop over observers_ itself, so
    // the matches are copied out before the first call.
    std::vector<std::shared_ptr<Observer>> called;
    for (const auto& observer : observers_) {
        if (observer->name == name) called.push_back(observer);
    }
    for (const auto& observer : called) {
        // The snapshot keeps the handler alive even when it removes its own observer.
        if (observer->active) observer->handler(object);
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<size_t>(std::count_if(observers_.begin(), observers_.end(),
                                             [&](const auto& o) { return o->name == name; }));
}

}  // namespace tern
