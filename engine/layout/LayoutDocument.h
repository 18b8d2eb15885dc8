// A layout file as read from its text: the sequences and the node tree, checked for structure.
// Standard properties stay as written until a loader, which knows its kind's properties, converts
// them. Internal to the layout reader (and its tests).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/layout/LayoutJson.h"
#include "engine/layout/LayoutKeyframes.h"
#include "engine/layout/LayoutValue.h"
#include "engine/layout/PropertyValue.h"

namespace tern {

class LayoutReport;

enum class BindingTarget { Owner, Root };

struct MemberBinding {
    std::string name;
    BindingTarget target = BindingTarget::Owner;
};

struct SelectorBinding {
    std::string selector;
    BindingTarget target = BindingTarget::Owner;
};

struct ControlBinding {
    std::string selector;
    BindingTarget target = BindingTarget::Owner;
    unsigned events = 0;
};

struct NodeProperty {
    std::string name;
    LayoutJson value;
};

struct NodeDescription {
    std::string className;
    std::string path;  // root, root.children[1], ...
    std::vector<NodeProperty> properties;
    std::optional<MemberBinding> member;
    std::optional<SelectorBinding> tap;
    std::vector<ControlBinding> controls;
    std::vector<std::pair<std::string, LayoutValue>> customProperties;
    std::vector<AnimationTrack> tracks;
    std::vector<NodeDescription> children;

    // The path with the class and member name, as error lines name the node.
    std::string describe() const;
};

struct SequenceSpec : LayoutSequence {
    bool autoPlay = false;
};

struct LayoutDocument {
    std::vector<SequenceSpec> sequences;
    NodeDescription root;

    const SequenceSpec* sequence(const std::string& name) const;
};

// Parses a document. A fault of the document as a whole is reported and gives nothing; a faulty
// node is reported and left out with its children (a faulty root gives nothing).
std::optional<LayoutDocument> parseLayoutDocument(const std::string& text,
                                                  const LayoutReport& report);

}  // namespace tern
