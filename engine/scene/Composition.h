// Actions made of actions: sequences, repeats and pauses.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Retained.h"
#include "engine/scene/Action.h"

namespace tern {

// Runs its actions one after the other; instant ones happen when their turn comes.
class Sequence : public ActionInterval {
  public:
    // Null entries are skipped. Autoreleased; null when no action is left.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(FiniteTimeAction* first, FiniteTimeAction* second);

    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    std::vector<Retained<FiniteTimeAction>> actions_;
    std::vector<float> starts_;  // start time of each action
    size_t current_ = 0;         // the action in progress or next to start
    bool currentStarted_ = false;
};

// Runs its action a number of times, starting it anew each time.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action,
                          unsigned times);  // autoreleased; null action: null

    Repeat(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* innerAction() const { return inner_; }

  private:
    Retained<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned completed_ = 0;
};

// Runs its action again and again until stopped.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(ActionInterval* action);  // autoreleased; null action: null

    explicit RepeatForever(ActionInterval* action) : inner_(action) {}

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* innerAction() const { return inner_; }

  private:
    Retained<ActionInterval> inner_;
    unsigned runs_ = 0;
};

// Waits.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);  // autoreleased

    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace tern
