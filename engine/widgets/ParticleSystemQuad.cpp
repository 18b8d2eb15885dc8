/*
 * Builds autoreleased particle nodes; the overload without arguments passes an empty file name on
 * to the other one.
 */
#include "engine/widgets/ParticleSystemQuad.h"

namespace tern {

ParticleSystemQuad* ParticleSystemQuad::create() {
    return create(std::string());
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& file) {
    auto* system = new ParticleSystemQuad();
    system->init();
    system->setFile(file);
    system->autorelease();
    return system;
}

}  // namespace tern
