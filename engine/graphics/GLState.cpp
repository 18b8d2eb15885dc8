#include "engine/graphics/GLState.h"

namespace tern::glstate {

namespace {
unsigned invalidations = 0;
unsigned shaderReloads = 0;
}  // namespace

void invalidateStateCache() {
    ++invalidations;
}

unsigned stateCacheInvalidations() {
    return invalidations;
}

void reloadDefaultShaders() {
    ++shaderReloads;
}

unsigned defaultShaderReloads() {
    return shaderReloads;
}

}  // namespace tern::glstate
