/*
 * Plays named sequences by starting one keyframe action per matching track and a timer on the root
 * that lasts just as long. When the timer fires, the run is closed, the delegate is told, and the
 * sequence's successor starts unless the delegate has started a run itself. A run number and the
 * running name together decide whether a firing timer still counts. The root must be set before
 * tracks are added and stay the same, because retaining and releasing nodes both compare against
 * it.
 */
#include "engine/layout/LayoutAnimationManager.h"

#include "engine/base/Log.h"
#include "engine/layout/KeyframeAction.h"
#include "engine/layout/LayoutTexts.h"
#include "engine/scene/CallFunc.h"
#include "engine/scene/Composition.h"
#include "engine/scene/Node.h"

namespace tern {

LayoutAnimationManager* LayoutAnimationManager::create() {
    auto* manager = new LayoutAnimationManager();
    manager->autorelease();
    return manager;
}

LayoutAnimationManager::~LayoutAnimationManager() {
    releaseTracks();
}

void LayoutAnimationManager::setDelegate(LayoutAnimationDelegate* delegate) {
    // Drops only the manager's share; a completion in progress holds another until its call
    // returns.
    ownedDelegate_.reset();
    delegate_ = delegate;
}

void LayoutAnimationManager::adoptDelegate(std::unique_ptr<LayoutAnimationDelegate> delegate) {
    ownedDelegate_ = std::move(delegate);
    delegate_ = ownedDelegate_.get();
}

void LayoutAnimationManager::releaseTracks() {
    for (Track& track : tracks_) {
        // Mirrors the test in addTrack: the root was not retained there, so releasing it here
        // would unbalance its count.
        if (track.node != root_) track.node->release();
    }
    tracks_.clear();
}

void LayoutAnimationManager::addSequence(LayoutSequence sequence) {
    sequences_.push_back(std::move(sequence));
}

// The pointer leads into sequences_, so adding a sequence can invalidate it.
const LayoutSequence* LayoutAnimationManager::sequence(const std::string& name) const {
    for (const LayoutSequence& s : sequences_) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

void LayoutAnimationManager::addTrack(Node* node, AnimationTrack track) {
    if (!node) return;
    if (node != root_) node->retain();
    tracks_.push_back({node, std::move(track)});
}

bool LayoutAnimationManager::runAnimationsForSequenceNamed(const std::string& name) {
    return runAnimationsForSequenceNamedTweenDuration(name, 0);
}

bool LayoutAnimationManager::runAnimationsForSequenceNamedTweenDuration(const std::string& name,
                                                                        float tween) {
    const LayoutSequence* found = sequence(name);
    if (!found) {
        log(texts::layout::kNoSequence, quoteForLog(name).c_str());
        return false;
    }
    if (!root_) {
        log(texts::layout::kNoRootNode, quoteForLog(name).c_str());
        return false;
    }
    // From here on `name` is not read: it may be the reference from runningSequenceName(), which
    // this call empties.
    stopRunningSequence();
    // The sequence is copied: the delegate may change the list while it runs.
    LayoutSequence sequence = *found;
    tween = tween > 0 ? tween : 0;
    running_ = sequence.name;
    unsigned run = ++runs_;

    for (const Track& track : tracks_) {
        if (track.track.sequence != sequence.name) continue;
        auto* action = KeyframeAction::create(track.track.property, track.track.keyframes, tween,
                                              sequence.duration);
        runningActions_.push_back({track.node, action});
        track.node->runAction(action);
    }

    std::weak_ptr<LayoutAnimationManager*> self = self_;
    // Lasts as long as the keyframe actions, and sits on the root so that a sequence without
    // tracks still completes.
    auto* timer = Sequence::create(DelayTime::create(tween + sequence.duration),
                                   CallFunc::create([self, run] {
                                       if (auto manager = self.lock()) (*manager)->complete(run);
                                   }));
    runningActions_.push_back({root_, timer});
    root_->runAction(timer);
    return true;
}

void LayoutAnimationManager::stopRunningSequence() {
    // Stopping may release the last holders of actions; work on a moved-out list.
    std::vector<RunningAction> actions;
    actions.swap(runningActions_);
    for (RunningAction& running : actions) running.node->stopAction(running.action);
    running_.clear();
}

void LayoutAnimationManager::complete(unsigned run) {
    // The number rejects the timer of an earlier run; the empty name rejects a run that was
    // stopped, since stopping does not change runs_.
    if (run != runs_ || running_.empty()) return;
    std::string name = running_;
    running_.clear();
    runningActions_.clear();
    // The delegate may drop the last outside reference to the manager, and members are still read
    // after the call.
    Retained<LayoutAnimationManager> self(this);
    std::shared_ptr<LayoutAnimationDelegate> telling = ownedDelegate_;
    if (delegate_) delegate_->completedAnimationSequenceNamed(name);
    // A delegate that started a sequence of its own has the last word.
    if (run != runs_) return;
    // Looked up afresh by name, as the delegate may have changed the list. A sequence that names
    // itself as next loops, with a completion each time round.
    const LayoutSequence* finished = sequence(name);
    if (finished && !finished->next.empty())
        runAnimationsForSequenceNamedTweenDuration(finished->next, 0);
}

}  // namespace tern
