// layoutshot: draws one layout file (docs/layout-format.md) in an off-screen frame of the chosen
// size and writes the frame as a PNG. The layout is read as the game reads it: through the shell's
// node-loader library (the engine's kinds, StrokeLabel and every game node class), with a
// LayoutProxy as its owner. The layout's animations run for --time seconds first.
//
//   layoutshot --resources DIR [--size WxH] [--design WxH] [--time SECONDS] [--pages A,B,...]
//              LAYOUT OUT.png
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/GLView.h"
#include "engine/graphics/RenderContext.h"
#include "engine/graphics/Renderer.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/LayoutTexts.h"
#include "engine/lua/LuaEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "ui/CustomNodes.h"
#include "ui/LayerLoader.h"
#include "ui/LayoutProxy.h"
#include "ui/MyNodeLoaderLibrary.h"
#include "ui/ScrollLayer.h"

namespace {

constexpr char kUsage[] =
    "usage: layoutshot --resources DIR [--size WxH] [--design WxH] [--time SECONDS] "
    "[--pages A,B,...] LAYOUT OUT.png (--help says more)\n";
constexpr char kHelp[] =
    "  --resources DIR  where the layout's files are found (the packaged resources)\n"
    "  --size WxH       the frame in pixels (default 640x1136; at most 8192 a side)\n"
    "  --design WxH     the design resolution, shown whole (default 320 wide, the frame's shape)\n"
    "  --time SECONDS   run the layout's animations this long first (default 0; at most 60)\n"
    "  --pages A,B,...  the members A, B, ... become the pages of a paged scroll layer, as a\n"
    "                   script does it, drawn side by side: the frame is one --size per page\n";

// The largest texture: a frame beyond it could not be read back in one piece anyway.
constexpr int kMaxSide = 8192;
constexpr float kMaxTime = 60;
constexpr int kFramesPerSecond = 60;

struct Options {
    std::string resources;
    int width = 640, height = 1136;
    float designWidth = 0, designHeight = 0;
    float time = 0;
    std::vector<std::string> pages;
    std::string layout, output;
};

bool parseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &end) != 2) return false;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
    width = w;
    height = h;
    return true;
}

std::vector<std::string> splitNames(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        names.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return names;
        start = comma + 1;
    }
}

// Empty on success, else what is wrong.
std::string parse(int argc, char** argv, Options& options) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") return arg;
        const bool takesValue = arg == "--resources" || arg == "--size" || arg == "--design" ||
                                arg == "--time" || arg == "--pages";
        if (takesValue && i + 1 >= argc) return arg + " needs a value";
        if (arg == "--resources") {
            options.resources = argv[++i];
        } else if (arg == "--size") {
            if (!parseSize(argv[++i], options.width, options.height)) {
                return "--size must be WxH, each side 1 to " + std::to_string(kMaxSide) +
                       " pixels: " + argv[i];
            }
        } else if (arg == "--design") {
            int w = 0, h = 0;
            if (!parseSize(argv[++i], w, h)) {
                return "--design must be WxH, each side 1 to " + std::to_string(kMaxSide) +
                       " points: " + argv[i];
            }
            options.designWidth = float(w);
            options.designHeight = float(h);
        } else if (arg == "--time") {
            char* end = nullptr;
            const char* text = argv[++i];
            options.time = std::strtof(text, &end);
            if (end == text || *end != '\0' || !(options.time >= 0 && options.time <= kMaxTime)) {
                return std::string("--time must be a number of seconds from 0 to 60: ") + text;
            }
        } else if (arg == "--pages") {
            options.pages = splitNames(argv[++i]);
            for (const std::string& name : options.pages) {
                if (name.empty()) return std::string("--pages has an empty name: ") + argv[i];
            }
        } else if (arg.rfind("--", 0) == 0) {
            return "unknown option " + arg;
        } else {
            positional.push_back(arg);
        }
    }
    if (options.resources.empty()) return "--resources is required";
    if (positional.size() != 2) return "needs LAYOUT and OUT.png";
    if (long(options.width) * long(options.pages.empty() ? 1 : options.pages.size()) > kMaxSide) {
        return "--pages makes the frame wider than " + std::to_string(kMaxSide) + " pixels";
    }
    options.layout = positional[0];
    options.output = positional[1];
    return {};
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Counts the reader's lines that skip a node or a nested file, and still prints every line.
class SkipCounter {
  public:
    SkipCounter() {
        tern::setLogCapture(
            [this](const std::string& line) {
                if (endsWith(line, tern::texts::layout::kNodeSkipped) ||
                    endsWith(line, tern::texts::layout::kNestingNodeSkipped)) {
                    ++skipped_;
                }
            },
            true);
    }
    ~SkipCounter() { tern::setLogCapture({}); }
    int skipped() const { return skipped_; }

  private:
    int skipped_ = 0;
};

// Every node class of the game, registered in the library the shell reads through. The classes
// announce themselves to the scripts as they are made; here no script listens.
tern::LayoutReader* gameReader() {
    tern::LuaEngine::defaultEngine()->executeString("function callLuaFromC() end");
    MyNodeLoaderLibrary* library = MyNodeLoaderLibrary::sharedNodeLoaderLibrary();
#define LAYOUTSHOT_REGISTER(name, kind, behaviour) \
    library->registerNodeLoader(#name, MyNodeLoaderLibrary::newLoader(#name));
    GAME_NODE_CLASSES(LAYOUTSHOT_REGISTER)
#undef LAYOUTSHOT_REGISTER
    return LayerLoader::getReader(nullptr);
}

// The members leave the layout's root for a paged scroll layer, as the game's scripts do.
bool makePages(LayoutProxy* proxy, tern::Node* root, const std::vector<std::string>& names) {
    tern::Array* pages = tern::Array::create();
    for (const std::string& name : names) {
        tern::Node* page = proxy->getNode(name);
        if (!page) {
            std::fprintf(stderr, "layoutshot: the layout has no member \"%s\" for --pages\n",
                         name.c_str());
            return false;
        }
        pages->add(page);
        page->removeFromParent(false);
    }
    ScrollLayer* scroll = ScrollLayer::create(pages, 0, false);
    if (!scroll) {
        std::fputs("layoutshot: the pages make no scroll layer\n", stderr);
        return false;
    }
    root->addChild(scroll);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tern;
    Options options;
    const std::string fault = parse(argc, argv, options);
    if (fault == "--help") {
        std::printf("%s%s", kUsage, kHelp);
        return 0;
    }
    if (!fault.empty()) {
        std::fprintf(stderr, "layoutshot: %s\n%s", fault.c_str(), kUsage);
        return 2;
    }
    if (!FileUtils::directoryExists(options.resources)) {
        std::fprintf(stderr, "layoutshot: the resources directory %s does not exist\n",
                     options.resources.c_str());
        return 1;
    }
    const std::string outDirectory = std::filesystem::path(options.output).parent_path().string();
    if (!outDirectory.empty() && !FileUtils::directoryExists(outDirectory)) {
        std::fprintf(stderr, "layoutshot: cannot write %s: the directory %s does not exist\n",
                     options.output.c_str(), outDirectory.c_str());
        return 1;
    }
    const int pageCount = options.pages.empty() ? 1 : int(options.pages.size());
    const int frameWidth = options.width * pageCount;
    if (!RenderContext::createOffscreen(frameWidth, options.height)) {
        std::fputs("layoutshot: no off-screen GL context\n", stderr);
        return 1;
    }
    std::string root = options.resources;
    if (root.back() != '/') root += '/';
    FileUtils::shared()->setResourceRoot(root);
    GLView* view = GLView::shared();
    view->setFrameSize(float(frameWidth), float(options.height));
    Director::shared()->setGLView(view);
    if (options.designWidth <= 0) {
        options.designWidth = 320;
        options.designHeight = 320.0f * float(options.height) / float(options.width);
    }
    // The scroll layer takes the window's width as a page: one design width per page.
    view->setDesignResolutionSize(options.designWidth * float(pageCount), options.designHeight,
                                  ResolutionPolicy::ShowAll);

    SkipCounter skips;
    // The owner of the read, as a screen's proxy is; it outlives the controls bound to it.
    LayoutProxy* proxy = LayoutProxy::create();
    proxy->retain();
    Node* layout = proxy->readFromFile(options.layout.c_str(), gameReader(), true);
    if (!layout) {
        std::fprintf(stderr, "layoutshot: cannot read %s (the log says why)\n",
                     options.layout.c_str());
        return 1;
    }
    if (!options.pages.empty() && !makePages(proxy, layout, options.pages)) return 1;
    Scene* scene = Scene::create();
    scene->addChild(layout);
    Director* director = Director::shared();
    director->runWithScene(scene);
    // Frames of 1/60 s until the time is used up, then the frame that is written.
    const long frames = std::lround(double(options.time) * kFramesPerSecond);
    for (long frame = 0; frame < frames; ++frame) director->mainLoop(1.0f / kFramesPerSecond);
    director->mainLoop(0);
    if (!render::writeSnapshot(options.output)) {
        std::fprintf(stderr, "layoutshot: cannot write %s\n", options.output.c_str());
        return 1;
    }
    if (skips.skipped() > 0) {
        std::fprintf(stderr,
                     "layoutshot: %d node(s) of %s skipped (the log names them); %s shows the "
                     "rest\n",
                     skips.skipped(), options.layout.c_str(), options.output.c_str());
        return 1;
    }
    std::printf("layoutshot: wrote %s (%d x %d)\n", options.output.c_str(), frameWidth,
                options.height);
    return 0;
}
