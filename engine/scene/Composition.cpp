/*
 * Builds composite actions that drive their inner actions themselves, without the action manager.
 * Sequence and Repeat map their own fraction onto a part and call its update, while RepeatForever
 * steps its action and restarts it when done. A part may stop or restart its composite from inside
 * a call, so the run counter and the target are compared before the work goes on.
 */
#include "engine/scene/Composition.h"

namespace tern {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence(actions);
    // Checked after the constructor has skipped null entries, so a list of nulls also gives null.
    if (sequence->actions_.empty()) {
        sequence->release();
        return nullptr;
    }
    sequence->autorelease();
    return sequence;
}

Sequence* Sequence::create(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        actions_.emplace_back(action);
        // Durations 1, 0 and 2 give starts 0, 1 and 1 and a total of 3.
        starts_.push_back(total);
        total += action->duration();
    }
    setDuration(total);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size()) {
        // Cleared before the call, so that a nested stop does not stop the part twice.
        currentStarted_ = false;
        actions_[current_]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    // A part may stop or restart this sequence (for example a call that stops the target's
    // actions); then this update has nothing more to do.
    const unsigned run = runs();
    auto interrupted = [&] { return runs() != run || !target_; };
    float now = t * duration();
    // One update may finish several parts. With durations 1, 0 and 2 and t = 0.5, now is 1.5: the
    // first two parts get update(1), and the third gets (1.5 - 1) / 2 = 0.25.
    while (current_ < actions_.size()) {
        Retained<FiniteTimeAction> action = actions_[current_];
        if (!currentStarted_) {
            currentStarted_ = true;
            action->startWithTarget(target_);
            if (interrupted()) return;
        }
        float start = starts_[current_];
        // At t = 1 the time is not compared, so every remaining part is finished whatever rounding
        // did to the sums.
        if (t < 1 && now < start + action->duration()) {
            action->update((now - start) / action->duration());
            return;
        }
        action->update(1);
        if (interrupted()) return;
        currentStarted_ = false;
        action->stop();
        ++current_;
    }
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* repeat = new Repeat(action, times);
    repeat->autorelease();
    return repeat;
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times) : inner_(action), times_(times) {
    setDuration(action->duration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    // After its last round the inner action is already stopped and has no target.
    if (inner_->target()) inner_->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    const unsigned run = runs();
    auto interrupted = [&] { return runs() != run || !target_; };
    float progress = t >= 1 ? static_cast<float>(times_) : t * static_cast<float>(times_);
    // With 3 times and t = 0.5, progress is 1.5: round one is finished and stopped, the action
    // restarts, and the line after the loop gives it 0.5.
    while (completed_ < times_ && progress >= static_cast<float>(completed_ + 1)) {
        inner_->update(1);
        if (interrupted()) return;
        inner_->stop();
        ++completed_;
        if (completed_ < times_) {
            inner_->startWithTarget(target_);
            if (interrupted()) return;
        }
    }
    if (completed_ < times_) inner_->update(progress - static_cast<float>(completed_));
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* repeat = new RepeatForever(action);
    repeat->autorelease();
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    ++runs_;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->target()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    const unsigned run = runs_;
    auto interrupted = [&] { return runs_ != run || !target_; };
    inner_->step(dt);
    if (interrupted() || !inner_->isDone()) return;
    // Read before the restart sets the elapsed time to zero. A 1 s action at 0.9 s that is stepped
    // by 0.3 s carries 0.2 s over.
    float excess = inner_->elapsed() - inner_->duration();
    inner_->stop();
    inner_->startWithTarget(target_);
    if (interrupted()) return;
    // The time past the end counts towards the next round.
    if (excess > 0 && inner_->duration() > 0) inner_->step(excess);
}

DelayTime* DelayTime::create(float duration) {
    auto* delay = new DelayTime(duration);
    delay->autorelease();
    return delay;
}

}  // namespace tern
