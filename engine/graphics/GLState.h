// The GPU state the engine draws with: the built-in shader programs and a cache of what the
// current context has bound (program, texture, blending, clipping), so that a draw changes only
// what differs. A new context after a lost one starts with none of it: the cache is forgotten and
// the programs are compiled again. Without a context (headless) the requests are only counted.
#pragma once

#include <optional>

#include "engine/base/Geometry.h"
#include "engine/graphics/DrawingPrimitives.h"

namespace tern::glstate {

// Forgets which textures, programs and blending the context was believed to have.
void invalidateStateCache();
unsigned stateCacheInvalidations();

// Compiles the built-in shader programs again (in the current context, if there is one).
void reloadDefaultShaders();
unsigned defaultShaderReloads();

enum class Program { Colour, Texture };
// Makes the program current, compiling the programs first if this context has none. Its uniforms
// (projection, point size) are set from the current frame. False when the programs do not build.
bool useProgram(Program program);
void bindTexture(unsigned name);
void setBlendFunc(const draw::BlendFunc& blend);
// A clipping rectangle in framebuffer pixels, or none.
void setScissor(const std::optional<Rect>& pixels);

// How design points map to clip space this frame: clip = point * scale + offset.
void setProjection(float scaleX, float scaleY, float offsetX, float offsetY);
void setPointSize(float pixels);

}  // namespace tern::glstate
