// Reads layout files (docs/layout-format.md) into node trees with the loaders of a node-loader
// library. The owner of a read takes the roles of LayoutOwnerRoles.h that it implements; the
// reader may have an assigner, a resolver and a listener of its own, asked after the owner.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Retained.h"

namespace tern {

class LayoutAnimationManager;
class LayoutMemberAssigner;
class LayoutNodeLoadedListener;
class LayoutSelectorResolver;
class Node;
class NodeLoaderLibrary;

class LayoutReader : public Object {
  public:
    // Autoreleased. The library is retained; the reader's own roles are not owned and must
    // outlive it (any may be null).
    static LayoutReader* create(NodeLoaderLibrary* library,
                                LayoutMemberAssigner* assigner = nullptr,
                                LayoutSelectorResolver* resolver = nullptr,
                                LayoutNodeLoadedListener* listener = nullptr);

    // Reads a layout file (a resource name, found through FileUtils) and returns its root node,
    // autoreleased, or null after a log line. The owner may be null.
    Node* readNodeGraphFromFile(const std::string& file, Object* owner = nullptr);
    // The same from a document already in memory; `file` names it in log lines and nested files
    // are still read from files.
    Node* readNodeGraphFromText(const std::string& text, const std::string& file,
                                Object* owner = nullptr);

    NodeLoaderLibrary* library() const { return library_; }
    LayoutMemberAssigner* memberAssigner() const { return assigner_; }
    LayoutSelectorResolver* selectorResolver() const { return resolver_; }
    LayoutNodeLoadedListener* nodeLoadedListener() const { return listener_; }

    // The animation manager of the last file read (its root's user object); null before.
    LayoutAnimationManager* animationManager() const { return animationManager_; }
    // The owner of the read in progress; null outside a read or when it has none.
    Object* owner() const { return owners_.empty() ? nullptr : owners_.back(); }

  private:
    friend class LayoutBuild;

    LayoutReader(NodeLoaderLibrary* library, LayoutMemberAssigner* assigner,
                 LayoutSelectorResolver* resolver, LayoutNodeLoadedListener* listener);

    Retained<NodeLoaderLibrary> library_;
    LayoutMemberAssigner* assigner_;
    LayoutSelectorResolver* resolver_;
    LayoutNodeLoadedListener* listener_;
    Retained<LayoutAnimationManager> animationManager_;
    std::vector<Object*> owners_;  // of the reads in progress, innermost last
};

}  // namespace tern
