// Timers and per-frame updates, advanced once per frame by the director.
//
// A timer belongs to a target (any pointer; nodes use themselves) and a key. Its clock starts at
// the first scheduler pass that sees it, so a timer scheduled from a callback is first called on a
// later frame. Callbacks may schedule and unschedule anything, their own timer included: an
// unscheduled timer is never called again, and its callback object stays alive until it returns.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tern {

using SchedulerCallback = std::function<void(float dt)>;

class Scheduler {
  public:
    // Repeat count of a timer that runs until it is unscheduled.
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `callback` every `interval` seconds (every frame for 0) after `delay` seconds;
    // `repeat` n means n + 1 calls. The callback receives the time since its previous call.
    // Scheduling a key again replaces the timer. `paused` applies when the target has nothing
    // scheduled yet; otherwise the target keeps its paused state.
    void schedule(void* target, const std::string& key, SchedulerCallback callback, float interval,
                  unsigned repeat, float delay, bool paused);
    // Every `interval` seconds until unscheduled.
    void schedule(void* target, const std::string& key, SchedulerCallback callback, float interval,
                  bool paused);
    // One call after `delay` seconds.
    void scheduleOnce(void* target, const std::string& key, SchedulerCallback callback,
                      float delay);
    // Called every frame with dt, before all timers; lower priorities first, then in the order of
    // scheduling. One per target; scheduling again replaces it.
    void scheduleUpdate(void* target, int priority, SchedulerCallback callback, bool paused);

    void unschedule(void* target, const std::string& key);
    void unscheduleUpdate(void* target);
    // Timers and update of the target, and its paused state.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    bool isScheduled(void* target, const std::string& key) const;
    bool isUpdateScheduled(void* target) const;

    // A paused target's timers and update do not advance.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // One frame: the updates, then the timers of every target in the order they were first
    // scheduled.
    void update(float dt);

  private:
    struct Timer;
    struct UpdateEntry;
    struct TargetEntry;

    TargetEntry& entryFor(void* target, bool paused);
    TargetEntry* findEntry(void* target) const;
    void dropEntryIfEmpty(void* target);
    void removeTimer(TargetEntry& entry, const std::string& key);
    static bool tick(Timer& timer, float dt);

    std::unordered_map<void*, std::shared_ptr<TargetEntry>> entries_;
    std::vector<void*> targetOrder_;                     // first-scheduled first
    std::vector<std::shared_ptr<UpdateEntry>> updates_;  // sorted by priority, stable
};

}  // namespace tern
