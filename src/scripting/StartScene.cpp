#include "scripting/StartScene.h"

#include "engine/nodes/Scene.h"

tern::Scene* createStartScene() {
    return tern::Scene::create();
}
