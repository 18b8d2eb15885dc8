// The layout reader with the engine's node library (the game's own loaders join it when they are
// in the tree). A layout either gives a root or nothing; reading the same text twice must give the
// same tree, the read must leave no owner behind, and the tree must be the reader's only hold on
// its nodes: once the autorelease pool drains, the root is held by the caller alone.
#include <cstdint>
#include <string>
#include <typeinfo>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Format.h"
#include "engine/base/Retained.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/GLView.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "fuzz/FuzzSupport.h"

namespace {

using tern::Node;

// The pictures and nested layouts that the seed layouts name.
void setUp() {
    static const bool done = [] {
        tern::GLView* view = tern::GLView::shared();
        view->setFrameSize(640, 1136);
        tern::Director::shared()->setGLView(view);
        view->setDesignResolutionSize(320, 568, tern::ResolutionPolicy::NoBorder);
        tern::FileUtils::shared()->setResourceRoot(FUZZ_LAYOUT_RESOURCES);
        return true;
    }();
    (void)done;
}

// Each node's class, tag, place and children, depth first.
std::string shape(const Node* node) {
    std::string text = tern::format("%s#%d@%g,%g[", typeid(*node).name(), node->tag(),
                                    node->position().x, node->position().y);
    for (const Node* child : node->children()) text += shape(child);
    return text + "]";
}

tern::Retained<Node> read(tern::LayoutReader* reader, const std::string& text) {
    tern::Retained<Node> root;
    {
        tern::AutoreleasePool pool;
        root = reader->readNodeGraphFromText(text, "fuzz.ccbi");
        if (reader->owner()) fuzz::fail("layout_reader", "a finished read leaves an owner");
    }
    if (root && root->referenceCount() != 1)
        fuzz::fail("layout_reader", "the root is still held by something after the read");
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    setUp();
    std::string text(reinterpret_cast<const char*>(data), size);
    tern::AutoreleasePool pool;
    tern::LayoutReader* reader =
        tern::LayoutReader::create(tern::NodeLoaderLibrary::newDefaultLibrary());
    tern::Retained<Node> first = read(reader, text);
    tern::Retained<Node> second = read(reader, text);
    if (!first != !second) fuzz::fail("layout_reader", "the same text reads once and not twice");
    if (first && shape(first.get()) != shape(second.get()))
        fuzz::fail("layout_reader", "the same text gives two different trees");
    return 0;
}
