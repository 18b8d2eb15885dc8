/*
 * Builds the update screen, shows the checker's progress on it and starts the first script. init
 * loads the layout, finds the marker and both labels by tag, registers with the checker and sets a
 * timer that starts the check. Progress comes in through checkOneFinish, which turns index and
 * count into a percent for setPercent; the marker moves first and the label is written from where
 * it stands. failWithError puts a count of tries in place of the percentage, and checkFinish leads
 * to startLua once. The node pointers may be null, and their uses allow for that.
 */
#include "app/SceneFileCheck.h"

#include <algorithm>
#include <cstdlib>
#include <lua.hpp>
#include <string>

#include "app/AppTexts.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/GLView.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutReader.h"
#include "engine/lua/LuaEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/LabelProtocol.h"
#include "engine/scene/Sprite.h"
#include "ui/LayerLoader.h"
#include "ui/LayoutProxy.h"
#include "update/FileCheck.h"
#include "update/Localization.h"

namespace {

constexpr char kLayoutFile[] = "Res/CheckFile.ccbi";
constexpr char kStripPicture[] = "Res/iPhone5.png";
constexpr char kStartSequence[] = "start";
constexpr char kCaptionKey[] = "finish";
constexpr char kTipKeyPrefix[] = "text_login_";
constexpr char kRetryKey[] = "text_retry";
constexpr char kStartScript[] = "scripts/main.lua";
constexpr char kStartScriptGlobal[] = "__LUA_STARTUP_FILE__";
constexpr char kTipsTimer[] = "updateAnimationWord";
constexpr char kCheckTimer[] = "startCheck";
constexpr char kProgressTimer[] = "progressUpdate";

constexpr int kRootTag = 1;
constexpr int kRootZ = 1;
constexpr int kStripZ = 100;
constexpr int kLastTip = 16;
constexpr float kMarkerY = 38.0f;
constexpr float kTipInterval = 0.5f;
constexpr float kCheckDelay = 0.3f;

// The cast gives null for a null node and for one that is no label, so callers pass tagged nodes
// unchecked.
void setText(tern::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<tern::LabelProtocol*>(node)) label->setString(text);
}

// Cuts at the last slash of either kind: "a/b/main.lua" gives "a/b". A path without a slash gives
// an empty string, which startLua tests for before it adds the parent.
std::string parentDirectory(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

SceneFileCheck* SceneFileCheck::create() {
    auto* scene = new SceneFileCheck();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool SceneFileCheck::init() {
    FileCheck* checker = FileCheck::instance();
    tern::Scene::init();

    // The proxy only owns the read; the scene keeps the nodes.
    LayoutProxy* proxy = LayoutProxy::create();
    tern::Node* root =
        proxy ? proxy->readFromFile(kLayoutFile, LayerLoader::getReader(nullptr), true) : nullptr;
    // backAnimation finds the layout by this tag, so the node has to be added before that call.
    if (root) addChild(root, kRootZ, kRootTag);

    // The strip above the 480-point area of taller screens.
    tern::Size design = tern::GLView::shared()->designResolutionSize();
    int width = static_cast<int>(design.width);
    int height = static_cast<int>(design.height);
    tern::Sprite* strip =
        tern::Sprite::create(tern::FileUtils::shared()->fullPathForFilename(kStripPicture));
    if (strip) {
        // On a 320 by 568 design the strip is 568 - 480 = 88 points high and starts at 478,
        // overlapping the area below by two points.
        strip->setContentSize(tern::Size(width, static_cast<float>(height - 1.5 * width)));
        strip->setAnchorPoint(tern::Point(0, 0));
        strip->setPosition(0, static_cast<float>(1.5 * width - 2));
        addChild(strip, kStripZ);
    }

    backAnimation();

    shownPercent_ = 0;
    // A layout without one of the tagged nodes leaves that part of the screen still.
    marker_ = root ? root->childByTag(shipValue) : nullptr;
    percentLabel_ = root ? root->childByTag(shipStr) : nullptr;
    // The setPercent call below returns at once, as target and shown percent are both 0, so the
    // first text has to be written here.
    setText(percentLabel_,
            std::string(Localization::instance()->stringByKey(kCaptionKey)) + "\n0%");
    tipsLabel_ = root ? root->childByTag(tag_tips) : nullptr;
    setPercent(shownPercent_);

    // lrand48 reaches 2^31 - 1, which float rounds up to 2^31: the last tip of the range stays 14.
    float draw = static_cast<float>(lrand48()) / 2147483648.0f * 14.0f + 1.0f;
    tipNumber_ = std::min(static_cast<int>(draw), 14);
    // Shows the first tip now; the timer's first call comes only after its interval.
    updateAnimationWord(0);
    schedule(
        kTipsTimer, [this](float dt) { updateAnimationWord(dt); }, kTipInterval);

    // Registered before the check can start, so the scene is told of it from the beginning. onExit
    // takes the registration back.
    checker->addDelegate(this);
    scheduleOnce(
        kCheckTimer, [this](float dt) { startCheck(dt); }, kCheckDelay);
    return tern::Scene::init();
}

// The checker is given a plain pointer to this scene, so it must forget the scene once the screen
// is left.
void SceneFileCheck::onExit() {
    tern::Scene::onExit();
    FileCheck::instance()->removeDelegate(this);
}

void SceneFileCheck::backAnimation() {
    tern::Node* root = childByTag(kRootTag);
    if (!root) return;
    if (auto* manager = dynamic_cast<tern::LayoutAnimationManager*>(root->userObject())) {
        manager->runAnimationsForSequenceNamed(kStartSequence);
    }
}

// Shows the current tip, then moves on. The draw in init starts between 1 and 14, but the rotation
// runs to 16, where the number drops to 0 and is raised to 1 again.
void SceneFileCheck::updateAnimationWord(float) {
    std::string key = kTipKeyPrefix + std::to_string(tipNumber_);
    setText(tipsLabel_, Localization::instance()->stringByKey(key.c_str()));
    if (tipNumber_ == kLastTip) tipNumber_ = 0;
    ++tipNumber_;
}

void SceneFileCheck::startCheck(float) {
    FileCheck::instance()->check();
}

// The marker stands on whole points: 33 percent gives 250 * 33 / 100 + 20 = 102, which
// percentAtMarker reads back as 82 / 250, or 32. The shown percent can therefore stay one below
// the target, and comparing the two alone does not tell whether anything has to move.
void SceneFileCheck::setPercent(int percent) {
    targetPercent_ = percent;
    if (targetPercent_ == shownPercent_) return;
    const tern::Point place(static_cast<float>((endPos - startPos) * percent / 100 + startPos),
                            kMarkerY);
    // Told of every name the walk passes: a percent that the marker and the label show already
    // (the marker's steps are coarser than a percent) is not shown again.
    const bool inPlace = !marker_ || marker_->position() == place;
    // While tries are being counted the label holds the retry line, so it must be rewritten even
    // when the marker stays put.
    if (inPlace && unansweredTries_ == 0 && shownPercent_ == percentAtMarker()) return;
    if (marker_) marker_->setPosition(place);
    shownPercent_ = percentAtMarker();
    showPercent();
}

void SceneFileCheck::refreshPercent() {
    setPercent(targetPercent_);
}

void SceneFileCheck::progressUpdate(float) {
    shownPercent_ = percentAtMarker();
    showPercent();
    if (shownPercent_ == targetPercent_) unschedule(kProgressTimer);
}

// Inverse of the placing in setPercent, cut to a whole percent. Without a marker there is nothing
// to measure, and the last shown value stands.
int SceneFileCheck::percentAtMarker() const {
    if (!marker_) return shownPercent_;
    return static_cast<int>((marker_->position().x - startPos) / (endPos - startPos) * 100);
}

// Writing a percentage ends the run of unanswered tries, so the next failure counts from 1.
void SceneFileCheck::showPercent() {
    unansweredTries_ = 0;
    setText(percentLabel_, std::string(Localization::instance()->stringByKey(kCaptionKey)) + "\n" +
                               std::to_string(shownPercent_) + "%");
}

void SceneFileCheck::startLua() {
    progressUpdate(0);
    tern::LuaEngine* engine = tern::LuaEngine::defaultEngine();

    std::string path = tern::FileUtils::shared()->fullPathForFilename(kStartScript);
    std::replace(path.begin(), path.end(), '\\', '/');
    // For "/data/scripts/main.lua" the search paths become "/data/scripts" and "/data". The
    // backslashes were replaced first, so the script sees one form of slash.
    std::string directory = parentDirectory(path);
    engine->addSearchPath(directory);
    std::string parent = parentDirectory(directory);
    if (!parent.empty()) engine->addSearchPath(parent);

    // Set as a value, not as script text, so no character of the path can become code.
    lua_State* L = engine->state();
    lua_pushstring(L, path.c_str());
    // Must be set before the script runs, which can then read its own path from it.
    lua_setglobal(L, kStartScriptGlobal);

    engine->executeScriptFile(path);
}

void SceneFileCheck::checkFinish() {
    if (firstScriptStarted_) return;
    // Set before the call, so that a finish told while the script runs stops at the check above.
    firstScriptStarted_ = true;
    startLua();
}

void SceneFileCheck::showRetrying() {
    std::string retrying = Localization::instance()->stringByKey(kRetryKey);
    // An empty text counts as a missing one.
    if (retrying.empty()) retrying = texts::app::kRetryingFallback;
    setText(percentLabel_, std::string(Localization::instance()->stringByKey(kCaptionKey)) + "\n" +
                               retrying + " (" + std::to_string(unansweredTries_) + ")");
}

void SceneFileCheck::failWithError() {
    // A count of 0 marks the time outside a pass; only then is the failure counted and shown.
    if (FileCheck::instance()->getCount() != 0) return;
    ++unansweredTries_;
    showRetrying();
}

void SceneFileCheck::checkOneFinish() {
    FileCheck* checker = FileCheck::instance();
    // This also keeps the division below from dividing by zero.
    if (checker->getCount() == 0) return;
    // A server answered after all: the label goes back to the percentage.
    if (unansweredTries_ > 0) showPercent();
    // Whole-number division: 3 of 8 gives 37, which puts the marker at 112 and the label at 36%.
    // The percentage was restored above because setPercent may return early, for instance with 0
    // both wanted and shown.
    targetPercent_ = checker->getIndex() * 100 / checker->getCount();
    refreshPercent();
}
