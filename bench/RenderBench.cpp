// A 640 x 1136 frame in software rendering: 200 sprites and 30 labels (10 of them outlined), drawn
// and waited for, against the same frame with drawing switched off; and one outlined label
// rendered again (measured and rasterised) after its text changed.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Retained.h"
#include "engine/graphics/GLView.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderContext.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColour.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TtfLabel.h"

namespace {

using namespace tern;

constexpr int kWidth = 640, kHeight = 1136;

// A 64 x 64 card with a transparent corner, so blending has work to do.
Texture* cardTexture() {
    // Pixels with x + y below 12 are fully transparent: (5, 6) sums to 11 and is clear, (6, 6) is
    // opaque. The colour ramps peak at 63 * 4 = 252, so they fit a byte.
    Image card(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            card.setPixel(
                x, y,
                x + y < 12 ? Rgba{0, 0, 0, 0} : Rgba{uint8_t(x * 4), uint8_t(y * 4), 160, 255});
    // The flag can be set without touching the pixels: alpha is either 255, or 0 with all channels
    // 0, so premultiplying would change nothing.
    card.premultiplied = true;
    return Texture::createWithImage(std::move(card));
}

Scene* screen() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColour::create(Rgba{20, 40, 60, 255}, 320, 568));
    Texture* card = cardTexture();
    // Plain arithmetic on i makes the scene the same on each run. Positions stay within x 16..305
    // and y 16..555 of the 320 x 568 design area, and opacity within 155..254, so no sprite is
    // fully opaque.
    for (int i = 0; i < 200; ++i) {
        Sprite* sprite = Sprite::createWithTexture(card);
        sprite->setPosition(float(16 + (i * 37) % 290), float(16 + (i * 53) % 540));
        sprite->setRotation(float(i * 7 % 360));
        sprite->setScale(0.5f + float(i % 5) * 0.1f);
        sprite->setOpacity(uint8_t(155 + i % 100));
        scene->addChild(sprite, i % 3);
    }
    for (int i = 0; i < 30; ++i) {
        TtfLabel* label = TtfLabel::create("Score " + std::to_string(i * 1234), "HelveticaNeue",
                                           float(14 + i % 4 * 2));
        if (i < 10) {
            label->setOutlineColour(Rgb{0, 0, 0}, false);
            label->setOutlineWidth(2, false);
            label->setOutlineEnabled(true);
        }
        label->setPosition(float(60 + (i % 3) * 100), float(20 + i * 18));
        // Order 5 puts the labels above the sprites, which use 0 to 2.
        scene->addChild(label, 5);
    }
    return scene;
}

void start() {
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count, and several benchmarks share this screen, so the setup must run only once.
    static bool started = false;
    if (started) return;
    started = true;
    RenderContext::createOffscreen(kWidth, kHeight);
    GLView* view = GLView::shared();
    view->setFrameSize(kWidth, kHeight);
    Director::shared()->setGLView(view);
    // The design size is exactly half the frame both ways, so the scale is 2 and nothing is
    // cropped.
    view->setDesignResolutionSize(320, 568, ResolutionPolicy::NoBorder);
    Director::shared()->runWithScene(screen());
}

void frames(benchmark::State& state, bool drawing) {
    start();
    render::setEnabled(drawing);
    for (auto _ : state) {
        Director::shared()->mainLoop(1.0f / 60);
        // Waiting inside the timed loop charges each frame's rendering to its own iteration.
        render::finishFrame();
    }
    // Drawing is switched back on for the benchmarks that run afterwards in the same process.
    render::setEnabled(true);
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameDrawn(benchmark::State& state) {
    frames(state, true);
}
BENCHMARK(BM_FrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameDrawingOff(benchmark::State& state) {
    frames(state, false);
}
BENCHMARK(BM_FrameDrawingOff)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OutlinedLabelRerender(benchmark::State& state) {
    start();
    auto label = Retained<TtfLabel>(TtfLabel::create("Gold 0", "HelveticaNeue", 20));
    label->setOutlineColour(Rgb{0, 0, 0}, false);
    label->setOutlineWidth(2, false);
    label->setOutlineEnabled(true);
    int n = 0;
    // The counter gives every iteration a text different from the one before.
    for (auto _ : state) label->setString("Gold " + std::to_string(++n));
    // Draining after the loop keeps the release of autoreleased objects out of the measured time;
    // the label survives because it is retained.
    AutoreleasePool::current().drain();
}
BENCHMARK(BM_OutlinedLabelRerender)->Unit(benchmark::kMicrosecond);

// What a snapshot of the screen costs beyond reading it back: the PNG encoding of the frame.
void BM_SnapshotPngOfTheFrame(benchmark::State& state) {
    start();
    Director::shared()->mainLoop(1.0f / 60);
    // Drawing and reading back happen once, before the loop, so only the encoding is timed.
    const Image frame = render::readFrame();
    size_t bytes = 0;
    for (auto _ : state) bytes = encodePng(frame).size();
    state.counters["png_KB"] = double(bytes) / 1024;
}
BENCHMARK(BM_SnapshotPngOfTheFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
