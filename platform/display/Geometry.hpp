// Points, rectangles and 2D affine matrices of the display tree.
#pragma once

#include <algorithm>
#include <cmath>

namespace pf {

struct Point {
    float x = 0, y = 0;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float left() const { return x; }
    float top() const { return y; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool contains(float px, float py) const {
        return px >= x && py >= y && px <= x + width && py <= y + height;
    }
    bool empty() const { return width <= 0 || height <= 0; }
    Rect united(const Rect& o) const {
        const float l = std::min(x, o.x), t = std::min(y, o.y);
        const float r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    bool operator==(const Rect&) const = default;
};

// | a c tx |
// | b d ty |
struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point transform(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    // this, then other: other * this in column-vector terms.
    Matrix then(const Matrix& o) const {
        return {o.a * a + o.c * b, o.b * a + o.d * b,          o.a * c + o.c * d,
                o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
    }
    Matrix inverted() const {
        const float det = a * d - b * c;
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Axis-aligned bounds of a local rectangle after this transform.
    Rect transformRect(const Rect& r) const {
        const Point p[4] = {transform(r.x, r.y), transform(r.right(), r.y),
                            transform(r.x, r.bottom()), transform(r.right(), r.bottom())};
        float l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (const auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
};

// The largest uniform scale at which `content` covers `into`, centred; overflow is cropped.
inline Rect fitNoBorder(const Rect& content, const Rect& into) {
    if (content.empty()) return into;
    const float s = std::max(into.width / content.width, into.height / content.height);
    const float w = content.width * s, h = content.height * s;
    return {into.x + (into.width - w) / 2, into.y + (into.height - h) / 2, w, h};
}

}  // namespace pf
