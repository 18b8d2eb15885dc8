// A short tour of the engine without the shell: boots the director the way the game does, runs two
// seconds of a scene with a moving sprite, a label, a progress bar and a tap, and reports what
// happened.
#include <cstdio>
#include <iterator>
#include <string>

#include "engine/files/FileUtils.h"
#include "engine/graphics/GLView.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Application.h"
#include "engine/scene/CallFunc.h"
#include "engine/scene/Composition.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColour.h"
#include "engine/scene/Motion.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/ProgressTo.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TtfLabel.h"

namespace {

using namespace tern;

// At kFrameTime a frame, 120 frames make two seconds: the ball's two one-second moves and the
// bar's two-second fill.
constexpr int kFrames = 120;
constexpr float kFrameTime = 1.0f / 60;
// Keep these ascending and within 1..kFrames: main compares each frame only with the next
// unreported entry, so one that is out of order would hold back those after it.
constexpr int kReportedFrames[] = {1, 30, 60, 90, 120};

// Turns the label gold when the player taps the ball.
class TapLayer : public Layer {
  public:
    // The layer comes back autoreleased, so it must be added to a parent or retained before the
    // pool drains.
    static TapLayer* create(Sprite* ball, TtfLabel* label) {
        auto* layer = new TapLayer(ball, label);
        layer->init();
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }

    // A touch outside the ball's box returns false before the colour or the count changes, so
    // `taps` counts hits only.
    bool touchBegan(Touch* touch) override {
        if (!ball_->boundingBox().containsPoint(touch->location())) return false;
        label_->setFillColour(Rgb{255, 200, 0});
        ++taps;
        return true;
    }

    int taps = 0;

  private:
    // Both pointers are borrowed: nothing here retains them, so the ball and the label must live
    // as long as the layer can receive touches.
    TapLayer(Sprite* ball, TtfLabel* label) : ball_(ball), label_(label) {}
    Sprite* ball_;
    TtfLabel* label_;
};

class TourApplication : public Application {
  public:
    explicit TourApplication(std::string resources) : resources_(std::move(resources)) {}

    bool applicationDidFinishLaunching() override {
        Director* director = Director::shared();
        GLView* view = GLView::shared();
        director->setGLView(view);
        // The design is 320 wide and takes its height from the frame's shape: 640 x 1136 gives
        // 1136 * 320 / 640 = 568. The frame width must not be zero here.
        Size frame = view->frameSize();
        view->setDesignResolutionSize(320, frame.height * 320.0f / frame.width,
                                      ResolutionPolicy::NoBorder);
        director->setAnimationInterval(1.0 / 60);
        director->setContentScaleFactor(2);
        // Has to come before the sprites are created, because they name ball.png without a
        // directory.
        FileUtils::shared()->setResourceRoot(resources_);

        Scene* scene = Scene::create();
        Size win = director->winSize();
        scene->addChild(LayerColour::create(Rgba{20, 30, 60, 255}), -1);

        ball = Sprite::create("ball.png");
        // Leaves before runWithScene, with `label`, `bar` and `taps` still null; main therefore
        // touches these members only after a successful run.
        if (!ball) return false;
        ball->setPosition(40, win.height / 2);
        scene->addChild(ball);
        // One second to the right, one second back.
        ball->runAction(Sequence::create(MoveTo::create(1, Point(280, win.height / 2)),
                                         MoveTo::create(1, Point(40, win.height / 2))));

        label = TtfLabel::create("0.00 s", "HelveticaNeue", 20);
        label->setPosition(win.width / 2, win.height - 40);
        label->setOutlineWidth(1, false);
        label->setOutlineEnabled(true);
        scene->addChild(label);
        // The label shows the time every quarter second.
        label->schedule(
            "clock",
            [this](float dt) {
                // Adding up dt, instead of counting calls, keeps the text true to the time handed
                // over when calls are not exactly a quarter second apart. The lambda holds `this`,
                // so the application must outlive the label's schedule.
                elapsed_ += dt;
                char text[32];
                std::snprintf(text, sizeof text, "%.2f s", elapsed_);
                label->setString(text);
            },
            0.25f);

        bar = ProgressTimer::create(Sprite::create("ball.png"));
        bar->setType(ProgressTimerType::Bar);
        bar->setMidpoint(Point(0, 0));
        bar->setBarChangeRate(Point(1, 0));
        bar->setPosition(win.width / 2, 40);
        scene->addChild(bar);
        bar->runAction(ProgressTo::create(2, 100));

        // Created after the ball and the label, since it is given both pointers.
        taps = TapLayer::create(ball, label);
        scene->addChild(taps);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    // Null until launch fills them in, and not retained here. They are public so that main can aim
    // the tap and print the results.
    Sprite* ball = nullptr;
    TtfLabel* label = nullptr;
    ProgressTimer* bar = nullptr;
    TapLayer* taps = nullptr;

  private:
    std::string resources_;
    float elapsed_ = 0;
};

// The ball's place on the screen, in pixels from the top left, as the host would send a touch.
Point screenPointOf(const Node* node) {
    // Scales the design point to pixels, adds the viewport's origin, then flips y, because design
    // y grows upwards and touch y downwards. With a scale of 2, a viewport at (0, 0) and a frame
    // height of 1136, (40, 100) becomes (80, 1136 - 200) = (80, 936).
    GLView* view = GLView::shared();
    Point design = node->convertToWorldSpaceAR(Point());
    Rect port = view->viewport();
    return Point(port.origin.x + design.x * view->scaleX(),
                 view->frameSize().height - (port.origin.y + design.y * view->scaleY()));
}

}  // namespace

int main(int argc, char** argv) {
    std::string resources = argc > 1 ? argv[1] : ENGINE_TOUR_DIR;
    // Needed before run(), because the launch code derives the design height from the frame size.
    GLView::shared()->setFrameSize(640, 1136);
    TourApplication application(resources);
    if (!application.run()) {
        std::fprintf(stderr, "engine-tour: launch failed (is ball.png in %s?)\n",
                     resources.c_str());
        return 1;
    }

    GLView* view = GLView::shared();
    Size design = view->designResolutionSize();
    Size visible = view->visibleSize();
    std::printf("frame %.0f x %.0f, design %.3f x %.3f, visible %.3f x %.3f at (%.3f, %.3f)\n",
                view->frameSize().width, view->frameSize().height, design.width, design.height,
                visible.width, visible.height, view->visibleOrigin().x, view->visibleOrigin().y);

    Director* director = Director::shared();
    size_t reported = 0;
    // Counted from 1 so that `frame` is the number of frames run once mainLoop returns, which is
    // what kReportedFrames lists.
    for (int frame = 1; frame <= kFrames; ++frame) {
        // The tap is sent before this frame's mainLoop, so the ball still stands where frame 44
        // left it. Its place is worked out at that moment because it is moving.
        if (frame == 45) {
            // A finger on the ball, as the host would deliver it.
            Point at = screenPointOf(application.ball);
            director->touchDispatcher()->handleTouchesBegin({0}, {at.x}, {at.y});
            director->touchDispatcher()->handleTouchesEnd({0}, {at.x}, {at.y});
        }
        director->mainLoop(kFrameTime);
        // The size test comes first so that the array is not read past its end once the last entry
        // is reported. After frame 1, `reported` is 1 and the next match is kReportedFrames[1],
        // frame 30.
        if (reported < std::size(kReportedFrames) && frame == kReportedFrames[reported]) {
            Point ball = application.ball->position();
            std::printf("frame %3d: ball at (%6.2f, %6.2f), bar %5.1f%%, label \"%s\"\n", frame,
                        ball.x, ball.y, application.bar->percentage(),
                        application.label->string().c_str());
            ++reported;
        }
    }

    TtfLabel* label = application.label;
    std::printf("frames run: %llu\n", static_cast<unsigned long long>(director->frameCount()));
    std::printf("taps on the ball: %d\n", application.taps->taps);
    // The colour's bytes are promoted to int when passed to printf, so they match %d.
    Rgb fill = label->fillColour();
    std::printf(
        "label: \"%s\", size %.0f x %.0f, fill (%d, %d, %d), rendered %u times, outline %s\n",
        label->string().c_str(), label->contentSize().width, label->contentSize().height, fill.r,
        fill.g, fill.b, label->renderCount(), label->renderedWithOutline() ? "on" : "off");
    std::printf("scene visited %u times, ball drawn %u times\n",
                director->runningScene()->visitCount(), application.ball->drawCount());
    return 0;
}
