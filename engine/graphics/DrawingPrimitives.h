// Immediate-mode drawing of points, lines, polygons and circles in the space of the node being
// drawn. Each call is drawn into the current context (if any) and recorded with the drawing state
// it was made in, so that headless tests and tools can read the records of the frame. The frame
// loop calls beginFrame() before it draws, which starts a new record.
#pragma once

#include <vector>

#include "engine/base/Colour.h"
#include "engine/base/Geometry.h"

namespace tern::draw {

enum class BlendFactor {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstAlpha,
    OneMinusDstAlpha,
    DstColor,
    OneMinusDstColor,
};

struct BlendFunc {
    BlendFactor source = BlendFactor::One;
    BlendFactor destination = BlendFactor::OneMinusSrcAlpha;

    bool operator==(const BlendFunc& o) const {
        return source == o.source && destination == o.destination;
    }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

struct Command {
    enum class Kind { Points, Line, Polygon, SolidPolygon, Circle };
    Kind kind;
    // The vertices drawn, in order: for a circle its outline (segments + 1 points, the first one
    // repeated at the end) and then the centre when a line to it is drawn.
    std::vector<Point> vertices;
    bool closed = false;  // polygons
    ColourF fill;         // solid polygons
    // Circles as asked for.
    Point centre;
    float radius = 0;
    float angle = 0;
    unsigned segments = 0;
    bool lineToCentre = false;
    // The state the command was drawn in.
    ColourF colour;
    float pointSize = 1;
    BlendFunc blend;
};

void setPointSize(float size);
float pointSize();
void setColour(const ColourF& colour);
void setColour(const Rgba& colour);  // bytes, each divided by 255
ColourF colour();
void setBlendFunc(const BlendFunc& blend);
BlendFunc blendFunc();

void drawPoint(const Point& point);
void drawPoints(const std::vector<Point>& points);
void drawLine(const Point& from, const Point& to);
void drawPoly(const std::vector<Point>& vertices, bool closed);
void drawSolidPoly(const std::vector<Point>& vertices, const ColourF& fill);
// An outline of `segments` straight pieces starting at `angle` (radians), stretched by the scales.
void drawCircle(const Point& centre, float radius, float angle, unsigned segments,
                bool lineToCentre, float scaleX = 1, float scaleY = 1);

// What has been drawn since the frame began.
const std::vector<Command>& recorded();
void beginFrame();

// Sets point size 1, white and the default blending again, as after a new rendering context.
void reinitialise();
unsigned reinitialiseCount();

}  // namespace tern::draw
