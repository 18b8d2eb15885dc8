// The game's application: configures the engine and the script engine at launch and follows the
// app into the background and back.
#pragma once

#include <vector>

#include "engine/scene/Application.h"

struct lua_State;

class GameApplication : public tern::Application {
  public:
    GameApplication() = default;
    ~GameApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Opens the shell's script bindings in their fixed order and sets up the layer loaders.
    void loadMyPartyLua(lua_State* L);

    // The shell's binding entries (luaopen_X_luabinding) in the order loadMyPartyLua opens them.
    using BindingEntry = int (*)(lua_State*);
    static const std::vector<BindingEntry>& shellBindings();
};
