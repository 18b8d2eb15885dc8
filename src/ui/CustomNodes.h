// The game's node classes. They carry no logic: each announces itself to the scripts through the
// node map as its init begins (before its base kind's init), and holds one reference to itself
// from each entry into the running scene to the matching exit. A few classes leave out one or
// both. Each class X has a loader XLoader that makes X for the class name "X" on top of the
// engine loader of X's base kind.
//
// Adding a class is one row of GAME_NODE_CLASSES: its name, its base kind (Layer, Node or Sprite)
// and its behaviour:
//   Family    announces itself and holds itself while on stage;
//   Announced announces itself only;
//   Silent    neither.
#pragma once

#include <string>

#include "engine/layout/NodeLoaders.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

struct lua_State;

#define GAME_NODE_CLASSES(X)              \
    X(baseLayer, Layer, Silent)           \
    X(skillanimBase, Layer, Family)       \
    X(msgboxLayer, Layer, Family)         \
    X(inputMsgLayer, Layer, Family)       \
    X(loginLayer, Layer, Family)          \
    X(waitLayer, Layer, Family)           \
    X(guideLayer, Layer, Family)          \
    X(myInfoLayer, Layer, Family)         \
    X(homePageLayer, Layer, Family)       \
    X(serverlistLayer, Layer, Family)     \
    X(gachaanimLayer, Layer, Family)      \
    X(infoLayer, Layer, Family)           \
    X(dailyRewardLayer, Layer, Family)    \
    X(eventAwardLayer, Layer, Family)     \
    X(skillAwardLayer, Layer, Family)     \
    X(guildBuildLayer, Layer, Family)     \
    X(guildDonateLayer, Layer, Family)    \
    X(friendDetailLayer, Layer, Family)   \
    X(friendAwardLayer, Layer, Family)    \
    X(battleRankAllLayer, Layer, Family)  \
    X(mazeMessageLayer, Layer, Family)    \
    X(gachaExchangeLayer, Layer, Family)  \
    X(gachacollectUnit, Layer, Family)    \
    X(cardBreakUnit, Layer, Family)       \
    X(cardlSprite, Node, Announced)       \
    X(serverUnit, Node, Announced)        \
    X(prestigeUnit, Node, Family)         \
    X(cardListUnit, Node, Family)         \
    X(cardStrengthListUnit, Node, Family) \
    X(diamondChooseUnit, Node, Family)    \
    X(storyHeroBoardUnit, Node, Family)   \
    X(storyHeroChapterUnit, Node, Family) \
    X(myButton, Node, Family)             \
    X(mazeMessageUnit, Node, Family)      \
    X(storyItemUnit, Node, Family)        \
    X(guildAttornUnit, Node, Family)      \
    X(dailyTaskItem, Node, Family)        \
    X(VIPUnit, Node, Family)              \
    X(guildApplyUnit, Node, Family)       \
    X(chatNode, Node, Family)             \
    X(cardbSprite, Node, Family)          \
    X(battleCard, Node, Family)           \
    X(shopUnit, Node, Family)             \
    X(battlePlayerUnit, Node, Family)     \
    X(cardInfoUnit, Node, Family)         \
    X(diamondListUnit, Node, Family)      \
    X(gachaModel, Node, Family)           \
    X(inviteUnit, Node, Family)           \
    X(itemUnit, Node, Family)             \
    X(noticeUnit, Node, Family)           \
    X(friendUnit, Node, Family)           \
    X(tile, Node, Family)                 \
    X(wall, Node, Family)                 \
    X(storyChapterUnit, Node, Family)     \
    X(storyRouteUnit, Node, Family)       \
    X(cardRelation, Node, Family)         \
    X(mazeBoardUnit, Node, Family)        \
    X(storyActivityUnit, Node, Family)    \
    X(commonEventUnit, Node, Family)      \
    X(rankListUnit, Node, Family)         \
    X(commonAwardUnit, Node, Family)      \
    X(skillLightUnit, Node, Family)       \
    X(skillAwardInfoUnit, Node, Family)   \
    X(giftUnit, Node, Family)             \
    X(animal, Node, Family)               \
    X(guildsUnit, Node, Family)           \
    X(autoSprite, Sprite, Announced)      \
    X(partilceButton, Sprite, Family)

namespace gamenode {

enum class Behaviour { Family, Announced, Silent };

// Announces the node to the scripts under its class name (the node map).
void announce(const char* className, tern::Node* node);

// The engine class and loader of each base kind.
struct Layer {
    using Base = tern::Layer;
    using BaseLoader = tern::LayerLoader;
};
struct Node {
    using Base = tern::Node;
    using BaseLoader = tern::NodeLoader;
};
struct Sprite {
    using Base = tern::Sprite;
    using BaseLoader = tern::SpriteLoader;
};

template <const char* Name, typename Kind, Behaviour behaviour>
class GameNode : public Kind::Base {
  public:
    using Base = typename Kind::Base;
    static constexpr const char* className = Name;

    // Autoreleased; null when the base kind's init fails (the node map keeps what it was told).
    static GameNode* create() {
        auto* node = new GameNode();
        if (!node->init()) {
            node->release();
            return nullptr;
        }
        node->autorelease();
        return node;
    }

    bool init() override {
        if (behaviour != Behaviour::Silent) announce(Name, this);
        return Base::init();
    }
    void onEnter() override {
        Base::onEnter();
        if (behaviour == Behaviour::Family) this->retain();
    }
    void onExit() override {
        Base::onExit();
        if (behaviour == Behaviour::Family) this->release();
    }
};

template <typename NodeClass, typename Kind>
class GameNodeLoader : public Kind::BaseLoader {
  public:
    static GameNodeLoader* loader() {
        auto* made = new GameNodeLoader();
        made->autorelease();
        return made;
    }
    tern::Node* createNode(tern::Node*, tern::LayoutReader*) override {
        return NodeClass::create();
    }
};

namespace names {
#define GAME_NODE_NAME(name, kind, behaviour) inline constexpr char name[] = #name;
GAME_NODE_CLASSES(GAME_NODE_NAME)
#undef GAME_NODE_NAME
}  // namespace names

#define GAME_NODE_CLASS(name, kind, behaviour)                      \
    using name = GameNode<names::name, kind, Behaviour::behaviour>; \
    using name##Loader = GameNodeLoader<name, kind>;
GAME_NODE_CLASSES(GAME_NODE_CLASS)
#undef GAME_NODE_CLASS

// A new loader of the named class; null for a name that is not one of the table's.
tern::NodeLoader* newLoader(const std::string& className);

}  // namespace gamenode

// cardlSprite for the scripts.
int luaopen_cardlSprite_luabinding(lua_State* L);
int tolua_cardlSprite_luabinding_open(lua_State* L);
