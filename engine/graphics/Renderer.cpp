/*
 * Draws vertices, textured rectangles and colour rectangles through OpenGL ES, and reads the
 * finished frame back as an image or PNG. beginFrame resets the shared transform and clip stacks
 * and sets viewport and projection; node visits then push and pop around their draws. The
 * rectangle calls build four vertices and pass them to drawVertices, which applies the top
 * transform on the CPU and issues the GL call. The stacks are kept up even while nothing is drawn,
 * so pushes and pops must stay paired in either case.
 */
#include "engine/graphics/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/GLState.h"
#include "engine/graphics/GLView.h"
#include "engine/graphics/GraphicsTexts.h"
#include "engine/graphics/RenderContext.h"
#include "engine/graphics/Texture.h"

namespace tern::render {

namespace {

bool enabled = true;
// Each entry is already cut to the ones below it, so the top alone is the clip in force.
std::vector<Rect> clips;  // in framebuffer pixels
// The identity at the bottom is never popped, so back() is valid at any time.
std::vector<AffineTransform> transforms{AffineTransform::identity()};

GLenum glMode(Mode mode) {
    switch (mode) {
        case Mode::Triangles:
            return GL_TRIANGLES;
        case Mode::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case Mode::TriangleFan:
            return GL_TRIANGLE_FAN;
        case Mode::Lines:
            return GL_LINES;
        case Mode::LineStrip:
            return GL_LINE_STRIP;
        case Mode::LineLoop:
            return GL_LINE_LOOP;
        case Mode::Points:
            return GL_POINTS;
    }
    return GL_TRIANGLES;
}

Size designSize(const GLView& view) {
    return view.hasDesignResolution() ? view.designResolutionSize() : view.frameSize();
}

Rect intersection(const Rect& a, const Rect& b) {
    const float left = std::max(a.origin.x, b.origin.x);
    const float bottom = std::max(a.origin.y, b.origin.y);
    const float right = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float top = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    // Rectangles that do not meet get size 0 instead of a negative one: spans 0 to 10 and 20 to 30
    // give left 20, right 10, width 0. Such a clip hides everything.
    return Rect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
}

}  // namespace

bool active() {
    return enabled && RenderContext::current();
}

void setEnabled(bool on) {
    enabled = on;
}

void pushTransform(const AffineTransform& nodeToParent) {
    // The node's own transform applies first, then its parent's. With a parent moved by (100, 50)
    // and a node by (10, 5), the node's point (1, 1) lands on (111, 56).
    transforms.push_back(nodeToParent.then(transforms.back()));
}

void popTransform() {
    if (transforms.size() > 1) transforms.pop_back();
}

const AffineTransform& currentTransform() {
    return transforms.back();
}

void beginFrame() {
    clips.clear();
    // Drops what an unbalanced visit left behind, so it cannot shift the next frame.
    transforms.resize(1);
    if (!active()) return;
    const GLView& view = *GLView::shared();
    const Rect viewport = view.viewport();
    const Size design = designSize(view);
    glViewport(GLint(viewport.origin.x), GLint(viewport.origin.y), GLsizei(viewport.size.width),
               GLsizei(viewport.size.height));
    if (design.width > 0 && design.height > 0) {
        // Maps the design area to GL's -1 to 1 range: at a width of 320, x = 0 becomes -1, 160
        // becomes 0 and 320 becomes 1.
        glstate::setProjection(2 / design.width, 2 / design.height, -1, -1);
    }
    // glClear obeys the scissor but not the viewport, so a leftover clip must go first; the bars
    // outside the viewport are then cleared too.
    glstate::setScissor(std::nullopt);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void finishFrame() {
    if (active()) glFinish();
}

void drawVertices(Mode mode, const std::vector<Vertex>& vertices, Texture* texture,
                  const draw::BlendFunc& blend) {
    if (!active() || vertices.empty()) return;
    const unsigned name = texture ? texture->glName() : 0;
    // A texture without a GL name skips the draw; going on would paint its vertices as plain
    // colour.
    if (texture && !name) return;
    if (!glstate::useProgram(texture ? glstate::Program::Texture : glstate::Program::Colour)) {
        return;
    }
    if (texture) glstate::bindTexture(name);
    glstate::setBlendFunc(blend);
    // The caller's vertices stay untouched; the copy takes the world positions, so the projection
    // is the only mapping left to the program.
    std::vector<Vertex> world = vertices;
    const AffineTransform& toWorld = transforms.back();
    for (Vertex& vertex : world) {
        const Point p = toWorld.apply(Point(vertex.x, vertex.y));
        vertex.x = p.x;
        vertex.y = p.y;
    }
    const GLsizei stride = sizeof(Vertex);
    const auto* base = reinterpret_cast<const char*>(world.data());
    // These are addresses in `world`, not buffer offsets, which holds only while no array buffer
    // is bound. glDrawArrays reads them before it returns, so the copy has to live until then.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(Vertex, x));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(Vertex, u));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, base + offsetof(Vertex, colour));
    glDrawArrays(glMode(mode), 0, GLsizei(vertices.size()));
}

void drawTexturedRect(Texture* texture, const TexturedRect& rect, const ColourF& colour,
                      const draw::BlendFunc& blend) {
    if (!active() || !texture || texture->pixelsWide() <= 0 || texture->pixelsHigh() <= 0) return;
    const float w = float(texture->pixelsWide()), h = float(texture->pixelsHigh());
    const Rect& s = rect.source;
    // Texture coordinates of the image's corners: rows of the texture start at the image's top.
    float left = s.origin.x / w, top = s.origin.y / h;
    // The source size is that of the upright image, so a turned one covers its height across the
    // texture and its width down it. A 32 x 16 source at (64, 32) in a 256 x 128 texture spans u
    // 0.25 to 0.3125 and v 0.25 to 0.5.
    float right = left + (rect.rotated ? s.size.height : s.size.width) / w;
    float bottom = top + (rect.rotated ? s.size.width : s.size.height) / h;
    // Corners in strip order: bottom left, bottom right, top left, top right.
    Point uv[4] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
    if (rect.rotated) {
        // Turned clockwise in the texture: the image's bottom left is the stored top left.
        uv[0] = {left, top};
        uv[1] = {left, bottom};
        uv[2] = {right, top};
        uv[3] = {right, bottom};
    }
    // Flips come after the rotation, so they mirror the image as drawn, not as stored. Only the
    // texture coordinates swap; the corners keep their places.
    if (rect.flipX) std::swap(uv[0], uv[1]), std::swap(uv[2], uv[3]);
    if (rect.flipY) std::swap(uv[0], uv[2]), std::swap(uv[1], uv[3]);
    const Rect& t = rect.target;
    const Point corners[4] = {t.origin,
                              {t.origin.x + t.size.width, t.origin.y},
                              {t.origin.x, t.origin.y + t.size.height},
                              {t.origin.x + t.size.width, t.origin.y + t.size.height}};
    std::vector<Vertex> vertices(4);
    for (size_t i = 0; i < 4; ++i) {
        vertices[i] = {corners[i].x, corners[i].y, uv[i].x, uv[i].y, colour};
    }
    drawVertices(Mode::TriangleStrip, vertices, texture, blend);
}

void drawColourRect(const Rect& t, const ColourF corners[4], const draw::BlendFunc& blend) {
    // drawVertices checks this as well; testing here saves building the vertices.
    if (!active()) return;
    const Point at[4] = {t.origin,
                         {t.origin.x + t.size.width, t.origin.y},
                         {t.origin.x, t.origin.y + t.size.height},
                         {t.origin.x + t.size.width, t.origin.y + t.size.height}};
    std::vector<Vertex> vertices(4);
    for (size_t i = 0; i < 4; ++i) vertices[i] = {at[i].x, at[i].y, 0, 0, corners[i]};
    drawVertices(Mode::TriangleStrip, vertices, nullptr, blend);
}

ColourF vertexColour(const Rgb& tint, uint8_t opacity, bool premultiplied) {
    const float a = opacity / 255.f;
    // Premultiplied blending adds the source colour as it is, so opacity has to dim the channels
    // too: white at opacity 128 becomes about 0.5 in all four. Otherwise the channels stay 1 and
    // only alpha drops.
    const float k = premultiplied ? a : 1;
    return {tint.r / 255.f * k, tint.g / 255.f * k, tint.b / 255.f * k, a};
}

Rect designToPixels(const Rect& world) {
    const GLView& view = *GLView::shared();
    const Rect viewport = view.viewport();
    const Size design = designSize(view);
    // With a 320 x 480 design in a 640 x 960 viewport at (0, 40), both scales are 2, and a
    // rectangle at (10, 20) of 100 x 50 becomes (20, 80) of 200 x 100. An empty design side keeps
    // scale 1 and avoids a division by zero.
    const float sx = design.width > 0 ? viewport.size.width / design.width : 1;
    const float sy = design.height > 0 ? viewport.size.height / design.height : 1;
    return Rect(viewport.origin.x + world.origin.x * sx, viewport.origin.y + world.origin.y * sy,
                world.size.width * sx, world.size.height * sy);
}

void pushClip(const Rect& world) {
    Rect pixels = designToPixels(world);
    // A nested clip can only narrow the outer one: 50 to 200 inside 0 to 100 leaves 50 to 100.
    if (!clips.empty()) pixels = intersection(clips.back(), pixels);
    clips.push_back(pixels);
    if (active()) glstate::setScissor(pixels);
}

void popClip() {
    if (!clips.empty()) clips.pop_back();
    if (!active()) return;
    // Brings back the enclosing clip, or turns clipping off once the last one is gone.
    glstate::setScissor(clips.empty() ? std::nullopt : std::optional<Rect>(clips.back()));
}

Image readFrame() {
    RenderContext* context = RenderContext::current();
    // Tests the context and not active(), so a frame can be read while drawing is switched off.
    if (!context) return {};
    Image image(context->width(), context->height());
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's rows start at the bottom.
    const size_t row = size_t(image.width) * 4;
    // Swaps rows from both ends towards the middle; with 5 rows, 0 trades with 4 and 1 with 3, and
    // row 2 stays.
    for (int y = 0; y < image.height / 2; ++y) {
        std::swap_ranges(image.rgba.begin() + long(size_t(y) * row),
                         image.rgba.begin() + long(size_t(y + 1) * row),
                         image.rgba.begin() + long(size_t(image.height - 1 - y) * row));
    }
    // The screen is opaque whatever the blending left in the alpha channel.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool writeSnapshot(const std::string& path) {
    Image frame = readFrame();
    // Being headless gives width 0 and so an empty string, which joins encoding and write failures
    // in the one log line below. The frame is not flagged premultiplied, so encodePng keeps its
    // colours unchanged.
    std::string png = frame.width > 0 ? encodePng(frame) : std::string();
    if (png.empty() || !FileUtils::writeFileAtomically(path, png)) {
        log(texts::graphics::kSnapshotFailed, path.c_str());
        return false;
    }
    return true;
}

}  // namespace tern::render
