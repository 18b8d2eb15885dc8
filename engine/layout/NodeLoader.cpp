/*
 * Supplies the plain node factory and the properties common to all node kinds. A loader builds its
 * property table once, at the first call of properties(), through the virtual declareProperties(),
 * and keeps it for its lifetime.
 */
#include "engine/layout/NodeLoader.h"

#include "engine/scene/Node.h"

namespace tern {

NodeLoader* NodeLoader::loader() {
    return autoreleased(new NodeLoader());
}

NodeLoader::~NodeLoader() = default;

Node* NodeLoader::createNode(Node* parent, LayoutReader* reader) {
    return Node::create();
}

// The table cannot be filled in the constructor: a virtual call made there would not reach the
// declareProperties() of a derived loader.
const PropertyTable& NodeLoader::properties() {
    if (!properties_) {
        properties_ = std::make_unique<PropertyTable>();
        declareProperties(*properties_);
    }
    return *properties_;
}

// The names are the keys that layout files use, so renaming one breaks existing files. Each setter
// gets a value already converted to the declared type.
void NodeLoader::declareProperties(PropertyTable& table) {
    table.add<Node, Point>("position", [](Node& n, const Point& p) { n.setPosition(p); });
    table.add<Node, Point>("anchor", [](Node& n, const Point& p) { n.setAnchorPoint(p); });
    table.add<Node, Size>("size", [](Node& n, const Size& s) { n.setContentSize(s); });
    // ScaleValue carries both axes, because a file may write one number or [x, y].
    table.add<Node, ScaleValue>("scale", [](Node& n, const ScaleValue& s) {
        n.setScaleX(s.x);
        n.setScaleY(s.y);
    });
    table.add<Node, float>("rotation",
                           [](Node& n, const float& degrees) { n.setRotation(degrees); });
    table.add<Node, int>("tag", [](Node& n, const int& tag) { n.setTag(tag); });
    table.add<Node, int>("z", [](Node& n, const int& z) { n.setZOrder(z); });
    table.add<Node, bool>("visible", [](Node& n, const bool& visible) { n.setVisible(visible); });
    table.add<Node, bool>("ignoreAnchor", [](Node& n, const bool& ignore) {
        n.setIgnoreAnchorPointForPosition(ignore);
    });
    table.add<Node, Rgb>("colour", [](Node& n, const Rgb& c) { n.setColour(c); });
    table.add<Node, Opacity>("opacity", [](Node& n, const Opacity& o) { n.setOpacity(o.value); });
}

}  // namespace tern
