/*
 * Builds a scene node that takes the director's window size at the moment init() runs; create()
 * returns null if init() fails.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace tern {

Scene* Scene::create() {
    auto* scene = new Scene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
}

bool Scene::init() {
    setContentSize(Director::shared()->winSize());
    return true;
}

}  // namespace tern
