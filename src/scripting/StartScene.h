// The scene that a launch and a restart begin with.
#pragma once

namespace tern {
class Scene;
}

// Autoreleased. An empty scene stands where the update scene will be.
tern::Scene* createStartScene();
