// The GPU state a real view would restore after its rendering context was lost. A headless view
// has none to restore, so it counts the requests.
#pragma once

namespace tern::glstate {

// Forgets which textures, programs and blending the context was believed to have.
void invalidateStateCache();
unsigned stateCacheInvalidations();

// Compiles the built-in shader programs again.
void reloadDefaultShaders();
unsigned defaultShaderReloads();

}  // namespace tern::glstate
