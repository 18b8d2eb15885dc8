/*
 * Makes loaders by class name from two separate lists: one fills the layer map in a single pass,
 * the other decides which names a single lookup accepts. The lists differ, so "waitLayer" is in
 * the map but refused by getNodeLoader, while "myButton" is accepted there but absent from the
 * map. getReader puts the looked-up loader into the shared library before it makes a reader over
 * that library.
 */
#include "ui/LayerLoader.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/layout/LayoutReader.h"
#include "ui/MyNodeLoaderLibrary.h"
#include "ui/UiTexts.h"

namespace {

// In the order they are stored; the second "serverlistLayer" replaces the first.
constexpr const char* kMapNames[] = {
    "guideLayer",
    "waitLayer",
    "baseLayer",
    "loginLayer",
    "serverlistLayer",
    "msgboxLayer",
    "myInfoLayer",
    "gachaanimLayer",
    "infoLayer",
    "homePageLayer",
    "serverlistLayer",
    "dailyRewardLayer",
    "cardlSprite",
    "serverUnit",
    "autoSprite",
    "cardListUnit",
    "cardStrengthListUnit",
    "inputMsgLayer",
    "storyHeroChapterUnit",
    "storyHeroBoardUnit",
    "skillanimBase",
    "prestigeUnit",
};

// The names the lookup knows, in the order it compares them.
constexpr const char* kLookupNames[] = {
    "guideLayer",
    "baseLayer",
    "loginLayer",
    "serverlistLayer",
    "msgboxLayer",
    "myInfoLayer",
    "gachaanimLayer",
    "infoLayer",
    "homePageLayer",
    "dailyRewardLayer",
    "cardlSprite",
    "serverUnit",
    "autoSprite",
    "cardStrengthListUnit",
    "cardListUnit",
    "diamondChooseUnit",
    "inputMsgLayer",
    "storyHeroChapterUnit",
    "storyHeroBoardUnit",
    "prestigeUnit",
    "skillanimBase",
    "myButton",
    "eventAwardLayer",
    "skillAwardLayer",
    "storyItemUnit",
    "guildBuildLayer",
    "guildDonateLayer",
    "dailyTaskItem",
    "VIPUnit",
    "friendDetailLayer",
    "friendAwardLayer",
    "battleRankAllLayer",
    "mazeMessageLayer",
    "mazeMessageUnit",
    "guildAttornUnit",
    "guildApplyUnit",
    "gachaExchangeLayer",
    "StrokeLabel",
    "chatNode",
    "gachacollectUnit",
};

// Every map made, the current one last. A map that a later fill replaces is kept: scripts may
// still hold it. Never destroyed: the maps live until the process ends.
std::vector<tern::Retained<tern::Dictionary>>& layerMaps() {
    // Reached through a pointer, so no destructor runs at exit to release dictionaries while other
    // statics are being torn down.
    static auto* maps = new std::vector<tern::Retained<tern::Dictionary>>();
    return *maps;
}

}  // namespace

void LayerLoader::initLoadLayers() {
    auto map = tern::Retained<tern::Dictionary>::adopt(new tern::Dictionary());
    for (const char* name : kMapNames) map->setObject(MyNodeLoaderLibrary::newLoader(name), name);
    // The map joins the list only once it is filled, so getLayerMap does not hand out a partly
    // filled one.
    layerMaps().push_back(map);
}

tern::Dictionary* LayerLoader::getLayerMap() {
    tern::log("%s", texts::ui::kGetLayerMap);
    // The pointer is borrowed: the list keeps its own reference to the map.
    return layerMaps().empty() ? nullptr : layerMaps().back().get();
}

tern::NodeLoader* LayerLoader::getNodeLoader(const std::string& className) {
    // Compares text, not pointers, because className is a std::string. Case counts: "LoginLayer"
    // is not found.
    auto known = std::find(std::begin(kLookupNames), std::end(kLookupNames), className);
    return known == std::end(kLookupNames) ? nullptr : MyNodeLoaderLibrary::newLoader(className);
}

tern::LayoutReader* LayerLoader::getReader(const char* className) {
    MyNodeLoaderLibrary* library = MyNodeLoaderLibrary::sharedNodeLoaderLibrary();
    // Null has to be stopped here, since getNodeLoader takes a std::string and building one from a
    // null pointer is undefined. An empty string passes, matches no listed name and registers
    // nothing.
    if (className) {
        if (tern::NodeLoader* loader = getNodeLoader(className)) {
            library->registerNodeLoader(className, loader);
        }
    }
    // Made whether or not a class was registered, so an unknown name still gets a reader.
    return tern::LayoutReader::create(library);
}
