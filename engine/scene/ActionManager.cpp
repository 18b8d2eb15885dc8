/*
 * Keeps one entry per target, with its pause flag and action slots, and a separate list of targets
 * that fixes the stepping order. Steps and stops may call back into the manager, so update walks
 * copies of both lists and holds entries and slots by shared pointer. Removal marks a slot before
 * erasing it, which tells update to skip a slot that its copy still holds. An entry is dropped
 * once its last slot is gone.
 */
#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneTexts.h"

namespace tern {

struct ActionManager::Slot {
    Retained<Action> action;
    bool removed = false;
};

struct ActionManager::TargetEntry {
    bool paused = false;
    std::vector<std::shared_ptr<Slot>> slots;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() = default;

ActionManager::TargetEntry* ActionManager::findEntry(Node* target) const {
    auto found = entries_.find(target);
    return found == entries_.end() ? nullptr : found->second.get();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // A set target means the action is running; starting it again would overwrite that target.
    if (action->target()) {
        log("%s", texts::scene::kActionAlreadyRunning);
        return;
    }
    TargetEntry* entry = findEntry(target);
    if (!entry) {
        auto created = std::make_shared<TargetEntry>();
        created->paused = paused;
        entry = created.get();
        entries_.emplace(target, std::move(created));
        targetOrder_.push_back(target);
    }
    auto slot = std::make_shared<Slot>();
    slot->action = action;
    // Listed before the start, so that a removal made from within startWithTarget finds the
    // action.
    entry->slots.push_back(slot);
    action->startWithTarget(target);
}

void ActionManager::removeSlot(TargetEntry& entry, size_t index) {
    std::shared_ptr<Slot> slot = entry.slots[index];
    slot->removed = true;
    entry.slots.erase(entry.slots.begin() + static_cast<long>(index));
    // Held until stop returns, which may remove further actions.
    Retained<Action> action = slot->action;
    // The target is null if the action has already been stopped, which keeps stop from running
    // twice.
    if (action->target()) action->stop();
}

void ActionManager::dropEntryIfEmpty(Node* target) {
    // Looked up anew, because a stop that removed further actions may have dropped the entry
    // already.
    TargetEntry* entry = findEntry(target);
    if (!entry || !entry->slots.empty()) return;
    entries_.erase(target);
    targetOrder_.erase(std::find(targetOrder_.begin(), targetOrder_.end(), target));
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The original target survives stop, unlike target(). It is null for an action that was never
    // started, and no entry has a null key.
    Node* target = action->originalTarget();
    TargetEntry* entry = findEntry(target);
    if (!entry) return;
    for (size_t i = 0; i < entry->slots.size(); ++i) {
        if (entry->slots[i]->action.get() == action) {
            removeSlot(*entry, i);
            // The loop must end here: the stop inside removeSlot may have dropped the entry that
            // `entry` points to.
            break;
        }
    }
    dropEntryIfEmpty(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry) return;
    for (size_t i = 0; i < entry->slots.size(); ++i) {
        if (entry->slots[i]->action->tag() == tag) {
            removeSlot(*entry, i);
            break;
        }
    }
    dropEntryIfEmpty(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto found = entries_.find(target);
    if (found == entries_.end()) return;
    // Shared ownership keeps the entry valid if a stop drops it from the map. The loop below reads
    // the size afresh each round, since one stop may remove or add other actions.
    std::shared_ptr<TargetEntry> entry = found->second;
    while (!entry->slots.empty()) removeSlot(*entry, entry->slots.size() - 1);
    dropEntryIfEmpty(target);
}

void ActionManager::removeAllActions() {
    // A copy, because each removal erases from targetOrder_.
    std::vector<Node*> targets = targetOrder_;
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

Action* ActionManager::actionByTag(int tag, Node* target) const {
    TargetEntry* entry = findEntry(target);
    if (!entry) return nullptr;
    for (const auto& slot : entry->slots)
        if (slot->action->tag() == tag) return slot->action.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    TargetEntry* entry = findEntry(target);
    return entry ? entry->slots.size() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (TargetEntry* entry = findEntry(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetEntry* entry = findEntry(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    TargetEntry* entry = findEntry(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    // Targets added during this update wait for the next one; targets dropped meanwhile are no
    // longer found in the map and are skipped.
    std::vector<Node*> targets = targetOrder_;
    for (Node* target : targets) {
        auto found = entries_.find(target);
        if (found == entries_.end() || found->second->paused) continue;
        std::shared_ptr<TargetEntry> entry = found->second;
        // The target stays alive while its actions run, even if one of them removes it.
        Retained<Node> keepTarget(target);
        // Actions added to this target by a step are not in the copy, so their first step comes
        // with the next update.
        std::vector<std::shared_ptr<Slot>> slots = entry->slots;
        for (const auto& slot : slots) {
            // Tested for each slot, so a pause made by one action already holds back the ones
            // after it.
            if (slot->removed || entry->paused) continue;
            slot->action->step(dt);
            if (slot->removed || !slot->action->isDone()) continue;
            // Searched for again, because steps shift positions: if A of A, B, C removes B, C
            // moves from index 2 to 1.
            auto place = std::find(entry->slots.begin(), entry->slots.end(), slot);
            if (place != entry->slots.end())
                removeSlot(*entry, static_cast<size_t>(place - entry->slots.begin()));
        }
        dropEntryIfEmpty(target);
    }
}

}  // namespace tern
