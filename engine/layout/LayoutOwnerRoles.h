// The roles that the owner of a layout read (and the nodes it makes) may take. The reader finds
// them on an object with dynamic_cast, so an owner implements the roles it wants and no others.
#pragma once

#include <string>

#include "engine/widgets/ControlEvents.h"

namespace tern {

class LayoutValue;
class Node;
class NodeLoader;
class Object;

// Receives the nodes a file binds by name, and custom properties of nodes.
class LayoutMemberAssigner {
  public:
    virtual ~LayoutMemberAssigner() = default;
    // True when the member has been dealt with; the reader then asks no other assigner. The name
    // is passed as the file writes it, also when it is empty.
    virtual bool assignMember(Object* target, const std::string& name, Node* node) = 0;
    // True when the property has been dealt with. `target` is the node that carries the property.
    virtual bool assignCustomProperty(Object* target, const std::string& name,
                                      const LayoutValue& value) {
        return false;
    }
};

// Turns the selector names of menu items and controls into actions.
class LayoutSelectorResolver {
  public:
    virtual ~LayoutSelectorResolver() = default;
    // The action for the selector, or an empty function when this resolver does not know it.
    virtual MenuItemAction resolveMenuItemSelector(Object* target, const std::string& selector) = 0;
    virtual ControlAction resolveControlSelector(Object* target, const std::string& selector) = 0;
};

// An owner that wants a fresh owner for each nested file instead of owning its nodes itself.
class LayoutScriptOwner {
  public:
    virtual ~LayoutScriptOwner() = default;
    // A new owner with one reference that the reader takes over (not autoreleased), or null to
    // read the nested file without an owner. The nested file's node keeps the new owner alive.
    virtual Object* createNewOwner() = 0;
};

// Told of each node once it is complete (properties, selectors, children and member binding).
class LayoutNodeLoadedListener {
  public:
    virtual ~LayoutNodeLoadedListener() = default;
    virtual void nodeLoaded(Node* node, NodeLoader* loader) = 0;
};

}  // namespace tern
