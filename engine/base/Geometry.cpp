/*
 * Computes the affine arithmetic for mapping rectangles and for chaining, inverting and extending
 * transforms. Each function returns a new value and leaves its operands unchanged.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace tern {

Rect AffineTransform::apply(const Rect& r) const {
    Point corners[4] = {apply(Point(r.minX(), r.minY())), apply(Point(r.maxX(), r.minY())),
                        apply(Point(r.minX(), r.maxY())), apply(Point(r.maxX(), r.maxY()))};
    // Seeding from a real corner, not zero, keeps the origin out of the box unless the shape
    // reaches it.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::then(const AffineTransform& o) const {
    return make(a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty);
}

AffineTransform AffineTransform::inverted() const {
    float determinant = a * d - b * c;
    // A transform that flattens the plane has no inverse; the caller gets the identity and no
    // other sign of it.
    if (determinant == 0) return identity();
    float inv = 1.0f / determinant;
    return make(inv * d, -inv * b, -inv * c, inv * a, inv * (c * ty - d * tx),
                inv * (b * tx - a * ty));
}

AffineTransform AffineTransform::translated(float x, float y) const {
    // The offset passes through a, b, c and d, so it acts on points before this transform does:
    // with a = 2 and b = 0, translated(3, 0) adds 6 to tx.
    return make(a, b, c, d, tx + a * x + c * y, ty + b * x + d * y);
}

AffineTransform AffineTransform::rotated(float radians) const {
    float s = std::sin(radians), co = std::cos(radians);
    return make(a * co + c * s, b * co + d * s, c * co - a * s, d * co - b * s, tx, ty);
}

AffineTransform AffineTransform::scaled(float sx, float sy) const {
    return make(a * sx, b * sx, c * sy, d * sy, tx, ty);
}

}  // namespace tern
