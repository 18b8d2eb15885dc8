/*
 * Keeps one process-wide drawing state (colour, point size, blending) and turns each draw call
 * into two things: a command in the frame's record, stamped with that state, and vertices for the
 * renderer. record() does the first with or without a context, while submit() returns at once when
 * none is active. Setters touch only the state, so they must run before the draw they are meant
 * for. beginFrame() empties the record, but the state carries over from frame to frame.
 */
#include "engine/graphics/DrawingPrimitives.h"

#include <cmath>

#include "engine/graphics/GLState.h"
#include "engine/graphics/Renderer.h"

namespace tern::draw {

namespace {

// A frame loop that never starts a frame must not grow the record without end.
constexpr size_t kMaxRecorded = 1 << 16;

struct State {
    float pointSize = 1;
    ColourF colour;
    BlendFunc blend;
    std::vector<Command> recorded;
    unsigned reinitialised = 0;
};

State& state() {
    static State* current = new State();
    return *current;
}

// The returned reference lets a caller fill in the fields of its own kind. It holds only until the
// next record() or beginFrame(), which may move or destroy the commands.
Command& record(Command::Kind kind, std::vector<Point> vertices) {
    State& s = state();
    if (s.recorded.size() >= kMaxRecorded) s.recorded.clear();
    Command command;
    command.kind = kind;
    command.vertices = std::move(vertices);
    command.colour = s.colour;
    command.pointSize = s.pointSize;
    command.blend = s.blend;
    s.recorded.push_back(std::move(command));
    return s.recorded.back();
}

// Draws what was recorded, when there is a context to draw into.
void submit(render::Mode mode, const std::vector<Point>& points, const ColourF& colour) {
    if (!render::active()) return;
    std::vector<render::Vertex> vertices;
    vertices.reserve(points.size());
    ColourF premultiplied{colour.r * colour.a, colour.g * colour.a, colour.b * colour.a, colour.a};
    // With SrcAlpha as the source factor, blending multiplies by alpha itself, so the colour goes
    // out unchanged; premultiplying as well would apply alpha twice. Red 1 at alpha 0.5 is sent as
    // 1 in that case, and as 0.5 under the default factor One.
    const bool straight = state().blend.source == BlendFactor::SrcAlpha;
    for (const Point& p : points) {
        render::Vertex v;
        v.x = p.x;
        v.y = p.y;
        v.colour = straight ? colour : premultiplied;
        vertices.push_back(v);
    }
    // Point sizes are in pixels: callers multiply by the content scale factor themselves.
    glstate::setPointSize(state().pointSize);
    render::drawVertices(mode, vertices, nullptr, state().blend);
}

}  // namespace

void setPointSize(float size) {
    state().pointSize = size;
}

float pointSize() {
    return state().pointSize;
}

void setColour(const ColourF& colour) {
    state().colour = colour;
}

void setColour(const Rgba& colour) {
    state().colour = {colour.r / 255.f, colour.g / 255.f, colour.b / 255.f, colour.a / 255.f};
}

ColourF colour() {
    return state().colour;
}

void setBlendFunc(const BlendFunc& blend) {
    state().blend = blend;
}

BlendFunc blendFunc() {
    return state().blend;
}

void drawPoint(const Point& point) {
    record(Command::Kind::Points, {point});
    submit(render::Mode::Points, {point}, state().colour);
}

void drawPoints(const std::vector<Point>& points) {
    record(Command::Kind::Points, points);
    submit(render::Mode::Points, points, state().colour);
}

void drawLine(const Point& from, const Point& to) {
    record(Command::Kind::Line, {from, to});
    submit(render::Mode::Lines, {from, to}, state().colour);
}

void drawPoly(const std::vector<Point>& vertices, bool closed) {
    record(Command::Kind::Polygon, vertices).closed = closed;
    submit(closed ? render::Mode::LineLoop : render::Mode::LineStrip, vertices, state().colour);
}

// The fan joins the first vertex to each following edge, so the vertices must go round a shape
// that is wholly visible from the first one, as a convex polygon is.
void drawSolidPoly(const std::vector<Point>& vertices, const ColourF& fill) {
    Command& command = record(Command::Kind::SolidPolygon, vertices);
    command.closed = true;
    command.fill = fill;
    submit(render::Mode::TriangleFan, vertices, fill);
}

void drawCircle(const Point& centre, float radius, float angle, unsigned segments,
                bool lineToCentre, float scaleX, float scaleY) {
    std::vector<Point> vertices;
    // Zero segments would divide by zero below; the circle is then recorded with no vertices.
    if (segments > 0) {
        const float step = 2.f * static_cast<float>(M_PI) / static_cast<float>(segments);
        for (unsigned i = 0; i <= segments; ++i) {
            // The last point reuses the first angle instead of a full turn, so rounding leaves no
            // gap: with 4 segments, i = 4 gives 0 + angle, exactly as i = 0 did.
            float at = (i == segments ? 0.f : static_cast<float>(i) * step) + angle;
            vertices.emplace_back(centre.x + radius * std::cos(at) * scaleX,
                                  centre.y + radius * std::sin(at) * scaleY);
        }
        if (lineToCentre) vertices.push_back(centre);
    }
    // Submitting comes before recording here, because record() takes the vertices by move and
    // leaves nothing to draw.
    submit(render::Mode::LineStrip, vertices, state().colour);
    Command& command = record(Command::Kind::Circle, std::move(vertices));
    command.centre = centre;
    command.radius = radius;
    command.angle = angle;
    command.segments = segments;
    command.lineToCentre = lineToCentre;
}

const std::vector<Command>& recorded() {
    return state().recorded;
}

void beginFrame() {
    state().recorded.clear();
}

void reinitialise() {
    // The record is left alone: commands already made this frame keep the state they were stamped
    // with.
    State& s = state();
    s.pointSize = 1;
    s.colour = ColourF();
    s.blend = BlendFunc();
    ++s.reinitialised;
}

unsigned reinitialiseCount() {
    return state().reinitialised;
}

}  // namespace tern::draw
