// layoutshot: draws one layout file (docs/layout-format.md) in an off-screen frame of the chosen
// size and writes the frame as a PNG. The layout's animations run for --time seconds first.
//
//   layoutshot --resources DIR [--size WxH] [--design WxH] [--time SECONDS] LAYOUT OUT.png
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/GLView.h"
#include "engine/graphics/RenderContext.h"
#include "engine/graphics/Renderer.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

constexpr char kUsage[] =
    "usage: layoutshot --resources DIR [--size WxH] [--design WxH] [--time SECONDS] LAYOUT "
    "OUT.png\n"
    "  --resources DIR  where the layout's files are found (the packaged resources)\n"
    "  --size WxH       the frame in pixels (default 640x1136)\n"
    "  --design WxH     the design resolution, shown whole (default 320 wide, the frame's shape)\n"
    "  --time SECONDS   run the layout's animations this long first (default 0)\n";

struct Options {
    std::string resources;
    int width = 640, height = 1136;
    float designWidth = 0, designHeight = 0;
    float time = 0;
    std::string layout, output;
};

bool parseSize(const std::string& text, float& width, float& height) {
    int w = 0, h = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &end) != 2 || w <= 0 || h <= 0) return false;
    width = float(w);
    height = float(h);
    return true;
}

bool parse(int argc, char** argv, Options& options) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--resources" && hasValue) {
            options.resources = argv[++i];
        } else if (arg == "--size" && hasValue) {
            float w, h;
            if (!parseSize(argv[++i], w, h)) return false;
            options.width = int(w);
            options.height = int(h);
        } else if (arg == "--design" && hasValue) {
            if (!parseSize(argv[++i], options.designWidth, options.designHeight)) return false;
        } else if (arg == "--time" && hasValue) {
            char* end = nullptr;
            options.time = std::strtof(argv[++i], &end);
            if (*end != '\0' || !(options.time >= 0)) return false;
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2 || options.resources.empty()) return false;
    options.layout = positional[0];
    options.output = positional[1];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tern;
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!RenderContext::createOffscreen(options.width, options.height)) {
        std::fputs("layoutshot: no off-screen GL context\n", stderr);
        return 1;
    }
    std::string root = options.resources;
    if (root.back() != '/') root += '/';
    FileUtils::shared()->setResourceRoot(root);
    GLView* view = GLView::shared();
    view->setFrameSize(float(options.width), float(options.height));
    Director::shared()->setGLView(view);
    if (options.designWidth <= 0) {
        options.designWidth = 320;
        options.designHeight = 320.0f * float(options.height) / float(options.width);
    }
    view->setDesignResolutionSize(options.designWidth, options.designHeight,
                                  ResolutionPolicy::ShowAll);

    Node* layout =
        LayoutReader::create(NodeLoaderLibrary::shared())->readNodeGraphFromFile(options.layout);
    if (!layout) {
        std::fprintf(stderr, "layoutshot: cannot read %s (the log says why)\n",
                     options.layout.c_str());
        return 1;
    }
    Scene* scene = Scene::create();
    scene->addChild(layout);
    Director* director = Director::shared();
    director->runWithScene(scene);
    // Frames of 1/60 s until the time is used up, then the frame that is written.
    constexpr float kFrame = 1.0f / 60;
    for (float passed = 0; passed + kFrame / 2 < options.time; passed += kFrame) {
        director->mainLoop(kFrame);
    }
    director->mainLoop(0);
    if (!render::writeSnapshot(options.output)) return 1;
    std::printf("layoutshot: wrote %s (%d x %d)\n", options.output.c_str(), options.width,
                options.height);
    return 0;
}
