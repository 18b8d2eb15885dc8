// Runs the actions of every node, once per frame. A target's actions are paused with the target;
// a finished action is stopped and removed. Actions may be added and removed from inside any
// action's step, their own included.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tern {

class Action;
class Node;

class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action and starts it on the target. `paused` applies when the target has no
    // running actions yet. An action runs on one target at a time.
    void addAction(Action* action, Node* target, bool paused);
    // Removing stops the action.
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* actionByTag(int tag, Node* target) const;
    size_t numberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    // Steps every action of every running target, in the order the targets got their first action.
    void update(float dt);

  private:
    struct Slot;
    struct TargetEntry;

    TargetEntry* findEntry(Node* target) const;
    void removeSlot(TargetEntry& entry, size_t index);
    void dropEntryIfEmpty(Node* target);

    std::unordered_map<Node*, std::shared_ptr<TargetEntry>> entries_;
    std::vector<Node*> targetOrder_;
};

}  // namespace tern
