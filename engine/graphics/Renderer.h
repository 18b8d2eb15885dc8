// Drawing into the current context: vertices in the space of the node being drawn (the transform
// stack maps them to design points, the world space of the running scene), each with a texture
// coordinate and a colour. Every call does nothing while headless, so
// nodes call them unconditionally after checking active() where building vertices costs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Colour.h"
#include "engine/base/Geometry.h"
#include "engine/graphics/DrawingPrimitives.h"
#include "engine/graphics/Image.h"

namespace tern {
class Texture;
}

namespace tern::render {

struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    ColourF colour;
};

enum class Mode { Triangles, TriangleStrip, TriangleFan, Lines, LineStrip, LineLoop, Points };

// A context is current and drawing is switched on.
bool active();
// Drawing off keeps the context but draws nothing (for comparing frame costs).
void setEnabled(bool enabled);

// Sets the viewport and projection from the shared view and clears the frame to black.
void beginFrame();
// Waits until the frame is drawn (the software renderer works behind the calls).
void finishFrame();

// The node visit pushes each node's transform to its parent; the top maps to the world.
void pushTransform(const AffineTransform& nodeToParent);
void popTransform();
const AffineTransform& currentTransform();

// With a texture, its pixels times the vertex colours; without, the vertex colours.
void drawVertices(Mode mode, const std::vector<Vertex>& vertices, Texture* texture,
                  const draw::BlendFunc& blend);

// A rectangle of a texture (in texture pixels; `rotated`: stored turned 90 degrees clockwise)
// stretched over a rectangle of the node's space.
struct TexturedRect {
    Rect source;
    bool rotated = false;
    bool flipX = false;
    bool flipY = false;
    Rect target;
};
void drawTexturedRect(Texture* texture, const TexturedRect& rect, const ColourF& colour,
                      const draw::BlendFunc& blend);
// A rectangle in one colour; with `corners` (bottom left, bottom right, top left, top right) each
// corner takes its own.
void drawColourRect(const Rect& target, const ColourF corners[4], const draw::BlendFunc& blend);

// A colour for a vertex from a node's tint and opacity: premultiplied when the blending expects it.
ColourF vertexColour(const Rgb& tint, uint8_t opacity, bool premultiplied);

// Nested clipping to rectangles in world design points; each push intersects with the one before.
void pushClip(const Rect& world);
void popClip();

// World design points to framebuffer pixels, as the view maps them.
Rect designToPixels(const Rect& world);

// The framebuffer as it is now (rows from the top); an empty image while headless.
Image readFrame();
// The frame as a PNG file; false (and a log line) when headless or the file cannot be written.
bool writeSnapshot(const std::string& path);

}  // namespace tern::render
