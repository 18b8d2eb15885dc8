// Actions change a node over time. The action manager starts an action on its target, steps it
// once per frame and stops it when it is done. Derived actions override the hooks: startWithTarget
// (call the base first), update(t), step(dt), stop (call the base last) and isDone.
#pragma once

#include "engine/base/Object.h"

namespace tern {

class Node;

class Action : public Object {
  public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Leaves the target; the action may be started again.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances by dt seconds.
    virtual void step(float dt) {}
    // Applies the state at fraction t (0..1) of the action.
    virtual void update(float t) {}

    // Null while the action is not running.
    Node* target() const { return target_; }
    Node* originalTarget() const { return originalTarget_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
  public:
    float duration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds > 0 ? seconds : 0; }

  protected:
    float duration_ = 0;
};

// Runs for a duration. Each step adds dt to the elapsed time and calls update with the elapsed
// fraction; the last step calls update(1) exactly, and a zero-duration action gets one
// update(1).
class ActionInterval : public FiniteTimeAction {
  public:
    ActionInterval() = default;
    explicit ActionInterval(float duration) { setDuration(duration); }
    // Sets the duration; true (kept for the factories' two-phase style).
    bool initWithDuration(float duration);

    float elapsed() const { return elapsed_; }
    void startWithTarget(Node* target) override;
    bool isDone() const override { return elapsed_ >= duration_; }
    void step(float dt) override;

  protected:
    // Bumped by every start, so a composite can tell that it was restarted or stopped while one
    // of its parts ran.
    unsigned runs() const { return runs_; }

  private:
    float elapsed_ = 0;
    unsigned runs_ = 0;
};

// Happens at once: one step is one update(1).
class ActionInstant : public FiniteTimeAction {
  public:
    bool isDone() const override { return true; }
    void step(float dt) override { update(1); }
};

}  // namespace tern
