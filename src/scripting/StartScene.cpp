/*
 * Both calls read one stored pair of function pointers, so a later setStartScene replaces the
 * earlier pair whole, nulls included.
 */
#include "scripting/StartScene.h"

#include "engine/scene/Scene.h"

namespace {

StartScene& handedIn() {
    static StartScene scene;
    return scene;
}

}  // namespace

void setStartScene(StartScene scene) {
    handedIn() = scene;
}

tern::Scene* createStartScene() {
    // A hook that returns null also ends in the empty scene.
    if (handedIn().create) {
        if (tern::Scene* scene = handedIn().create()) return scene;
    }
    return tern::Scene::create();
}

void resetUpdateCheck() {
    if (handedIn().resetUpdateCheck) handedIn().resetUpdateCheck();
}
