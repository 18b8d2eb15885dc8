// The animation sequences of one read layout document, kept as the user object of the document's
// root node. Running a sequence starts a keyframe action on every node it animates and a timer
// action on the root; when the sequence has played to its end the completion delegate hears its
// name once.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Retained.h"
#include "engine/layout/LayoutKeyframes.h"

namespace tern {

class Action;
class Node;

class LayoutAnimationDelegate {
  public:
    virtual ~LayoutAnimationDelegate() = default;
    virtual void completedAnimationSequenceNamed(const std::string& name) = 0;
};

class LayoutAnimationManager : public Object {
  public:
    static LayoutAnimationManager* create();  // autoreleased

    ~LayoutAnimationManager() override;

    // The document's root; not retained, since the root holds the manager as its user object. A
    // manager kept beyond its root's life must not be run.
    Node* rootNode() const { return root_; }
    void setRootNode(Node* root) { root_ = root; }

    // Told of every completed sequence; not owned, and must outlive the manager or be removed.
    LayoutAnimationDelegate* delegate() const { return delegate_; }
    void setDelegate(LayoutAnimationDelegate* delegate);
    // The same, but the manager owns the delegate: it is deleted once a later delegate replaces it
    // (after the completion it may be telling) or the manager goes.
    void adoptDelegate(std::unique_ptr<LayoutAnimationDelegate> delegate);

    void addSequence(LayoutSequence sequence);
    const std::vector<LayoutSequence>& sequences() const { return sequences_; }
    const LayoutSequence* sequence(const std::string& name) const;
    // The sequence that plays once the document has been read; "" for none.
    const std::string& autoPlaySequenceName() const { return autoPlay_; }
    void setAutoPlaySequenceName(std::string name) { autoPlay_ = std::move(name); }

    // A node's keyframes for one property in one sequence. The node is retained unless it is the
    // root.
    void addTrack(Node* node, AnimationTrack track);

    // Stops the running sequence (which reports nothing), then runs the named one: for `tween`
    // seconds every property it animates moves from its current value to the sequence's starting
    // value, then the sequence plays. False, with a log line, for an unknown name or without a
    // root node.
    bool runAnimationsForSequenceNamed(const std::string& name);
    bool runAnimationsForSequenceNamedTweenDuration(const std::string& name, float tween);
    // Stops the running sequence without a completion.
    void stopRunningSequence();
    // "" while none runs.
    const std::string& runningSequenceName() const { return running_; }

  private:
    struct Track {
        Node* node;  // retained unless it is the root
        AnimationTrack track;
    };
    struct RunningAction {
        Node* node;  // held by the tracks, or the root (which holds the manager)
        Retained<Action> action;
    };

    void complete(unsigned run);
    void releaseTracks();

    Node* root_ = nullptr;
    LayoutAnimationDelegate* delegate_ = nullptr;
    // Shared so that a completion in progress keeps the delegate it tells alive.
    std::shared_ptr<LayoutAnimationDelegate> ownedDelegate_;
    std::vector<LayoutSequence> sequences_;
    std::string autoPlay_;
    std::vector<Track> tracks_;
    std::string running_;
    std::vector<RunningAction> runningActions_;
    unsigned runs_ = 0;  // counts runs, so a stale completion is told apart
    // The completion action names the manager through this, so the action neither keeps the
    // manager alive (the manager holds the action) nor calls it once it is gone.
    std::shared_ptr<LayoutAnimationManager*> self_ =
        std::make_shared<LayoutAnimationManager*>(this);
};

}  // namespace tern
