/*
 * Fills a node-loader library with the engine's loaders and one loader for each name in the table
 * below. Both default factories go through registerDefaultNodeLoaders, which asks newLoader for
 * each name; library() alone skips that step and stays empty.
 */
#include "ui/MyNodeLoaderLibrary.h"

#include "scripting/ShellScriptTypes.h"
#include "ui/CustomNodes.h"
#include "ui/StrokeLabel.h"

namespace {

// Each string is both the key registered in the library and the name newLoader receives, so its
// spelling must match on both sides.
constexpr const char* kLibraryNames[] = {
    "StrokeLabel",
    "cardlSprite",
    "autoSprite",
    "serverUnit",
    "cardbSprite",
    "battleCard",
    "shopUnit",
    "battlePlayerUnit",
    "cardListUnit",
    "cardInfoUnit",
    "cardStrengthListUnit",
    "diamondListUnit",
    "gachaModel",
    "inviteUnit",
    "itemUnit",
    "noticeUnit",
    "friendUnit",
    "tile",
    "wall",
    "storyChapterUnit",
    "storyRouteUnit",
    "cardRelation",
    "mazeBoardUnit",
    "storyActivityUnit",
    "commonEventUnit",
    "rankListUnit",
    "commonAwardUnit",
    "skillLightUnit",
    "skillAwardInfoUnit",
    "giftUnit",
    "animal",
    "guildAttornUnit",
    "partilceButton",
    "guildsUnit",
    "cardBreakUnit",
    "myButton",
};

}  // namespace

MyNodeLoaderLibrary* MyNodeLoaderLibrary::library() {
    auto* made = new MyNodeLoaderLibrary();
    made->autorelease();
    return made;
}

MyNodeLoaderLibrary* MyNodeLoaderLibrary::newDefaultMyNodeLoaderLibrary() {
    MyNodeLoaderLibrary* made = library();
    made->registerDefaultNodeLoaders();
    return made;
}

MyNodeLoaderLibrary* MyNodeLoaderLibrary::sharedNodeLoaderLibrary() {
    static MyNodeLoaderLibrary* shared = [] {
        // Not autoreleased, unlike library(): a pool would free the object while the static
        // pointer still names it.
        auto* made = new MyNodeLoaderLibrary();
        made->registerDefaultNodeLoaders();
        return made;
    }();
    return shared;
}

void MyNodeLoaderLibrary::registerDefaultNodeLoaders() {
    tern::NodeLoaderLibrary::registerDefaultNodeLoaders();
    for (const char* name : kLibraryNames) registerNodeLoader(name, newLoader(name));
}

tern::NodeLoader* MyNodeLoaderLibrary::newLoader(const std::string& className) {
    // The label has a loader class of its own; other names are left to gamenode.
    if (className == shelltype::StrokeLabel) return StrokeLabelLoader::loader();
    return gamenode::newLoader(className);
}
