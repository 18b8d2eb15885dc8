// The root of what the director shows: as large as the window, centred on it.
#pragma once

#include "engine/scene/Node.h"

namespace tern {

class Scene : public Node {
  public:
    static Scene* create();  // autoreleased

    Scene();
    bool init() override;
};

}  // namespace tern
