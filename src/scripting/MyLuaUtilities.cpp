/*
 * Small helpers the scripts call through MyLua: UTF-8 length, byte substrings, path pieces, name
 * lists, geometry values and progress timers. The text helpers take a null pointer as empty text.
 * Both timer functions go through one helper that swaps a sprite for a timer in the scene, then
 * set only what makes the timer a bar or a radial one.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "scripting/MyLua.h"
#include "scripting/ScriptingTexts.h"

namespace {

constexpr char kNameListFile[] = "plist/name.plist";

// A progress timer showing the sprite with its position and scale, put under the sprite's parent in
// its place (the sprite stays alive as the timer's picture). Null, logged, for a node that is not
// a sprite.
tern::ProgressTimer* getProgressTimerWithSprite(tern::Node* node, const char* functionName) {
    // The cast also gives null for a null node, so both cases end in the log line below, which
    // names the calling function.
    auto* sprite = dynamic_cast<tern::Sprite*>(node);
    if (!sprite) {
        tern::log(texts::scripting::kNotASprite, functionName);
        return nullptr;
    }
    // Holds the sprite during the swap: removeFromParent gives up the parent's reference, which
    // may be the last one besides the timer's.
    tern::Retained<tern::Sprite> keep(sprite);
    tern::ProgressTimer* timer = tern::ProgressTimer::create(sprite);
    timer->setPosition(sprite->position());
    timer->setScaleX(sprite->scaleX());
    timer->setScaleY(sprite->scaleY());
    // A sprite without a parent still gets its timer, but the caller has to add that timer to a
    // node itself.
    if (tern::Node* parent = sprite->parent()) {
        // Order and tag are read before the removal, and the parent is kept in a local, because
        // the sprite is detached by the time the timer is added.
        int zOrder = sprite->zOrder();
        int tag = sprite->tag();
        sprite->removeFromParent(true);
        parent->addChild(timer, zOrder, tag);
    }
    return timer;
}

}  // namespace

const char* MyLua::appVersion() {
    return GAME_APP_VERSION;
}

const char* MyLua::platform() {
    return "android";
}

// The remainder lies in 0 ... 2147483646, so the result is at least 0 and always below 1. It draws
// from the same lrand48 sequence as the default id generator of the delegate registry.
double MyLua::random() {
    return static_cast<double>(lrand48() % 2147483647) / 2147483647.0;
}

// Counts characters of UTF-8 text, not bytes; null and empty text give 0.
int MyLua::luaLen(const char* text) {
    int count = 0;
    for (const char* c = text; c && *c; ++c) {
        // Continuation bytes have the form 10xxxxxx and are skipped. For the two bytes C3 A9, C3
        // masks to C0 and counts, A9 masks to 80 and does not, so the pair is one character.
        if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// Offsets are zero-based bytes, not the characters luaLen counts, and "to" is exclusive: "abcdef"
// with 1 and 3 gives "bc". A "to" below "from" means up to the end, so 2 and -1 give "cdef"; equal
// offsets give an empty string.
std::string MyLua::luaSub_from_to(const char* text, int from, int to) {
    std::string whole = text ? text : "";
    // Keeps substr from throwing, which it does for a start beyond the end; a start equal to the
    // size is allowed and gives an empty string.
    if (from < 0 || static_cast<size_t>(from) > whole.size()) return "";
    return to < from ? whole.substr(static_cast<size_t>(from))
                     : whole.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

// Text after the last dot, without the dot: "a/b.tar.gz" gives "gz". Without a dot the whole input
// comes back, not an empty string.
std::string MyLua::fileExt(const char* path) {
    std::string whole = path ? path : "";
    size_t dot = whole.rfind('.');
    return dot == std::string::npos ? whole : whole.substr(dot + 1);
}

// The directory goes first, so that a dot in a directory name cannot cut the result: "v1.2/icon"
// gives "icon". Only the last extension is dropped, so "a/b.tar.gz" gives "b.tar".
std::string MyLua::fileName(const char* path) {
    std::string name = path ? path : "";
    size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

tern::Array* MyLua::getNameListWithKey(const char* key) {
    if (!key) return nullptr;
    // Every list read is held for the run: the scripts keep the arrays they were given without a
    // reference of their own.
    static std::vector<tern::Retained<tern::Dictionary>> readLists;
    tern::FileUtils* files = tern::FileUtils::shared();
    tern::Dictionary* names =
        tern::PropertyList::readDictionary(files->fullPathForFilename(kNameListFile));
    if (!names) return nullptr;
    readLists.emplace_back(names);
    // An entry that is not an array comes back as null, like a list file that could not be read.
    return dynamic_cast<tern::Array*>(names->objectForKey(key));
}

tern::Rect MyLua::rectx_y_w_h(float x, float y, float w, float h) {
    return tern::Rect(x, y, w, h);
}

tern::Rect MyLua::cgRectZeroWithSize(const tern::Size& size) {
    return tern::Rect(0, 0, size.width, size.height);
}

// The end point comes first, ahead of the two control points, both in the arguments and in the
// initialiser; swapping them would bend the curve without a compile error, as all three are
// points.
tern::BezierConfig MyLua::bezier_p1_p2(const tern::Point& end, const tern::Point& control1,
                                       const tern::Point& control2) {
    return tern::BezierConfig{end, control1, control2};
}

tern::ProgressTimer* MyLua::createProgressTimerWithSprite(tern::Node* sprite) {
    tern::ProgressTimer* timer =
        getProgressTimerWithSprite(sprite, "createProgressTimerWithSprite");
    if (!timer) return nullptr;
    timer->setType(tern::ProgressTimerType::Bar);
    // Anchored at x 0 and changing in x only (1, 0), the bar grows sideways from one edge while
    // its height stays full.
    timer->setMidpoint(tern::Point(0, 0.5f));
    timer->setBarChangeRate(tern::Point(1, 0));
    return timer;
}

tern::ProgressTimer* MyLua::createRadialProgressTimeWithSprite(tern::Node* sprite) {
    tern::ProgressTimer* timer =
        getProgressTimerWithSprite(sprite, "createRadialProgressTimeWithSprite");
    if (!timer) return nullptr;
    timer->setType(tern::ProgressTimerType::Radial);
    timer->setReverseDirection(true);
    return timer;
}
