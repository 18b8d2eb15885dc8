// Makes the nodes of one class for the layout reader and knows the standard properties of its
// kind. This loader makes plain nodes; each engine kind has its loader deriving from the loader of
// its base kind (NodeLoaders.h), and the game's classes derive their loaders from those, replacing
// only the node factory.
#pragma once

#include <memory>

#include "engine/base/Object.h"
#include "engine/layout/PropertyTable.h"

namespace tern {

class LayoutReader;
class Node;

class NodeLoader : public Object {
  public:
    static NodeLoader* loader();  // autoreleased

    ~NodeLoader() override;

    // The node factory: a new autoreleased node of the loader's class, or null. The reader sets
    // the file's properties on it and adds it to the parent afterwards.
    virtual Node* createNode(Node* parent, LayoutReader* reader);

    // The standard properties the loader applies (declared on first use).
    const PropertyTable& properties();

  protected:
    // Declares the kind's properties; derived loaders call their base's first.
    virtual void declareProperties(PropertyTable& table);

    template <typename L>
    static L* autoreleased(L* loader) {
        loader->autorelease();
        return loader;
    }

  private:
    std::unique_ptr<PropertyTable> properties_;
};

}  // namespace tern
