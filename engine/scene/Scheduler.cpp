/*
 * Runs per-frame updates and keyed timers for targets, which serve only as map keys and are never
 * dereferenced or retained here. entries_ holds the state of each target and targetOrder_ lists
 * the same targets in order of creation; entryFor() and dropEntryIfEmpty() change the two
 * together. An update is held both in updates_ and in its target's entry. Callbacks may change all
 * of this during update(), so it walks copies, and the cancelled flags tell it what was removed
 * meanwhile.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

namespace tern {

// Shared with the copies that update() walks, so a removed timer outlives its own running
// callback.
struct Scheduler::Timer {
    std::string key;
    SchedulerCallback callback;
    float interval = 0;
    float delay = 0;
    unsigned repeat = 0;
    unsigned calls = 0;
    float elapsed = 0;
    bool started = false;
    bool cancelled = false;
};

struct Scheduler::UpdateEntry {
    void* target = nullptr;
    int priority = 0;
    SchedulerCallback callback;
    bool cancelled = false;
};

struct Scheduler::TargetEntry {
    bool paused = false;
    std::vector<std::shared_ptr<Timer>> timers;
    std::shared_ptr<UpdateEntry> update;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// `paused` counts only when the entry is made here. The reference survives changes to other
// targets, since the map holds pointers, but ends when this entry is dropped.
Scheduler::TargetEntry& Scheduler::entryFor(void* target, bool paused) {
    auto found = entries_.find(target);
    if (found != entries_.end()) return *found->second;
    auto entry = std::make_shared<TargetEntry>();
    entry->paused = paused;
    entries_.emplace(target, entry);
    targetOrder_.push_back(target);
    return *entry;
}

Scheduler::TargetEntry* Scheduler::findEntry(void* target) const {
    auto found = entries_.find(target);
    return found == entries_.end() ? nullptr : found->second.get();
}

void Scheduler::dropEntryIfEmpty(void* target) {
    TargetEntry* entry = findEntry(target);
    // A paused entry stays even when empty, so that whatever is scheduled later starts out paused.
    if (!entry || entry->paused || !entry->timers.empty() || entry->update) return;
    entries_.erase(target);
    targetOrder_.erase(std::find(targetOrder_.begin(), targetOrder_.end(), target));
}

void Scheduler::removeTimer(TargetEntry& entry, const std::string& key) {
    auto& timers = entry.timers;
    auto found = std::find_if(timers.begin(), timers.end(),
                              [&](const std::shared_ptr<Timer>& t) { return t->key == key; });
    if (found == timers.end()) return;
    (*found)->cancelled = true;
    timers.erase(found);
}

void Scheduler::schedule(void* target, const std::string& key, SchedulerCallback callback,
                         float interval, unsigned repeat, float delay, bool paused) {
    TargetEntry& entry = entryFor(target, paused);
    // An entry left empty by this is not dropped: the reference is still needed below, and the
    // target keeps its paused state.
    removeTimer(entry, key);
    auto timer = std::make_shared<Timer>();
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(interval, 0.0f);
    timer->delay = std::max(delay, 0.0f);
    timer->repeat = repeat;
    entry.timers.push_back(std::move(timer));
}

void Scheduler::schedule(void* target, const std::string& key, SchedulerCallback callback,
                         float interval, bool paused) {
    schedule(target, key, std::move(callback), interval, kRepeatForever, 0, paused);
}

void Scheduler::scheduleOnce(void* target, const std::string& key, SchedulerCallback callback,
                             float delay) {
    TargetEntry* existing = findEntry(target);
    schedule(target, key, std::move(callback), 0, 0, delay, existing && existing->paused);
}

void Scheduler::scheduleUpdate(void* target, int priority, SchedulerCallback callback,
                               bool paused) {
    // Must come before entryFor(): it may drop the entry, which would leave the reference
    // dangling.
    unscheduleUpdate(target);
    TargetEntry& entry = entryFor(target, paused);
    auto update = std::make_shared<UpdateEntry>();
    update->target = target;
    update->priority = priority;
    update->callback = std::move(callback);
    // upper_bound places the new entry after equal priorities: a 0 added to 0, 0, 5 goes third.
    auto place = std::upper_bound(
        updates_.begin(), updates_.end(), priority,
        [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
    updates_.insert(place, update);
    entry.update = std::move(update);
}

void Scheduler::unschedule(void* target, const std::string& key) {
    TargetEntry* entry = findEntry(target);
    if (!entry) return;
    removeTimer(*entry, key);
    dropEntryIfEmpty(target);
}

void Scheduler::unscheduleUpdate(void* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry || !entry->update) return;
    entry->update->cancelled = true;
    // An entry's update is always in updates_ too, so the search cannot come back with end().
    updates_.erase(std::find(updates_.begin(), updates_.end(), entry->update));
    entry->update.reset();
    dropEntryIfEmpty(target);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry) return;
    for (auto& timer : entry->timers) timer->cancelled = true;
    entry->timers.clear();
    unscheduleUpdate(target);
    // unscheduleUpdate() may have dropped the entry, so it is looked up again. Clearing the paused
    // flag lets an entry that remains be dropped.
    if ((entry = findEntry(target))) {
        entry->paused = false;
        dropEntryIfEmpty(target);
    }
}

void Scheduler::unscheduleAll() {
    // Copied because each call erases from targetOrder_.
    std::vector<void*> targets = targetOrder_;
    for (void* target : targets) unscheduleAllForTarget(target);
}

bool Scheduler::isScheduled(void* target, const std::string& key) const {
    TargetEntry* entry = findEntry(target);
    if (!entry) return false;
    return std::any_of(entry->timers.begin(), entry->timers.end(),
                       [&](const std::shared_ptr<Timer>& t) { return t->key == key; });
}

bool Scheduler::isUpdateScheduled(void* target) const {
    TargetEntry* entry = findEntry(target);
    return entry && entry->update;
}

void Scheduler::pauseTarget(void* target) {
    entryFor(target, true).paused = true;
}

void Scheduler::resumeTarget(void* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry) return;
    entry->paused = false;
    dropEntryIfEmpty(target);
}

bool Scheduler::isTargetPaused(void* target) const {
    TargetEntry* entry = findEntry(target);
    return entry && entry->paused;
}

// Advances the timer's clock; true when the timer is due for a call now.
bool Scheduler::tick(Timer& timer, float dt) {
    if (!timer.started) {
        // The dt of the first pass is not counted, as it may cover time before the timer was
        // scheduled.
        timer.started = true;
        return false;
    }
    timer.elapsed += dt;
    // A delay replaces the interval for the first call only: delay 2 with interval 0.5 waits 2
    // seconds, then 0.5 between calls. Without a delay the first call waits one interval.
    float due = (timer.calls == 0 && timer.delay > 0) ? timer.delay : timer.interval;
    return timer.elapsed >= due;
}

void Scheduler::update(float dt) {
    // An update scheduled by a callback is not in this copy and first runs in the next frame.
    std::vector<std::shared_ptr<UpdateEntry>> updates = updates_;
    for (const auto& update : updates) {
        if (update->cancelled) continue;
        TargetEntry* entry = findEntry(update->target);
        if (entry && entry->paused) continue;
        update->callback(dt);
    }

    std::vector<void*> targets = targetOrder_;
    for (void* target : targets) {
        // Looked up for each target, because an earlier callback may have dropped it. The
        // shared_ptr below keeps the entry alive if its own callbacks drop it.
        auto found = entries_.find(target);
        if (found == entries_.end()) continue;
        std::shared_ptr<TargetEntry> entry = found->second;
        std::vector<std::shared_ptr<Timer>> timers = entry->timers;
        for (const auto& timer : timers) {
            if (entry->paused) break;  // paused by one of its own callbacks
            if (timer->cancelled || !tick(*timer, dt)) continue;
            float sinceLastCall = timer->elapsed;
            // The excess is not carried over: with interval 1 and dt 0.4 the first call comes at
            // 1.2 and the next at 2.4.
            timer->elapsed = 0;
            ++timer->calls;
            // The last call unschedules first, so that the callback may schedule the key again.
            if (timer->repeat != kRepeatForever && timer->calls > timer->repeat) {
                // With repeat 2 this is reached on the third call.
                removeTimer(*entry, timer->key);
                dropEntryIfEmpty(target);
            }
            timer->callback(sinceLastCall);
        }
    }
}

}  // namespace tern
