// A particle emitter described by a file. This engine draws no particles: the node keeps its
// description file and its running state so layouts and scripts can place, start and stop it.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace tern {

class ParticleSystemQuad : public Node {
  public:
    static ParticleSystemQuad* create();  // autoreleased, no description
    static ParticleSystemQuad* create(const std::string& file);

    const std::string& file() const { return file_; }
    void setFile(std::string file) { file_ = std::move(file); }

    bool isActive() const { return active_; }
    void stopSystem() { active_ = false; }
    void resetSystem() { active_ = true; }

  private:
    std::string file_;
    bool active_ = true;
};

}  // namespace tern
