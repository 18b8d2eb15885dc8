// A node that stands for a nested layout file: the nested file's root is its only child. When the
// nested file was read with an owner of its own (the script-owner role), the node keeps that owner
// alive, since the nested file's selectors name it without holding it.
#pragma once

#include <string>

#include "engine/base/Retained.h"
#include "engine/scene/Node.h"

namespace tern {

class LayoutFileNode : public Node {
  public:
    static LayoutFileNode* create();  // autoreleased

    // The nested layout file, as the file names it.
    const std::string& file() const { return file_; }
    void setFile(std::string file) { file_ = std::move(file); }

    // The nested file's root node; null before it has been read.
    Node* fileRoot() const { return fileRoot_; }
    // Adds the root as the only child (replacing an earlier one).
    void setFileRoot(Node* root);

    Object* owner() const { return owner_; }
    void setOwner(Object* owner) { owner_ = owner; }

  private:
    std::string file_;
    Node* fileRoot_ = nullptr;  // held as a child
    Retained<Object> owner_;
};

}  // namespace tern
