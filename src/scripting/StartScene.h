// The scene that a launch and a restart begin with. It lives above this layer (the update scene),
// so the application hands in how to make it and how to start the update check over.
#pragma once

namespace tern {
class Scene;
}

struct StartScene {
    tern::Scene* (*create)() = nullptr;  // autoreleased, or null
    void (*resetUpdateCheck)() = nullptr;
};

void setStartScene(StartScene scene);

// Autoreleased: the handed-in scene, or an empty one while none has been handed in.
tern::Scene* createStartScene();
// Starts the update check over before a restart; nothing while none has been handed in.
void resetUpdateCheck();
