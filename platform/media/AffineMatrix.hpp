// A 2D affine transform of picture pixels: x' = a·x + c·y + tx, y' = b·x + d·y + ty, with y
// growing downward, so a positive rotation turns clockwise on screen.
#pragma once

#include <cmath>

namespace pf {

struct AffineMatrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineMatrix scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Whole quarter turns are exact.
    static AffineMatrix rotation(double degrees) {
        const int quarter = static_cast<int>(std::lround(degrees / 90));
        if (std::abs(degrees - quarter * 90.0) < 1e-12) {
            static constexpr double kCos[4] = {1, 0, -1, 0};
            static constexpr double kSin[4] = {0, 1, 0, -1};
            const int q = ((quarter % 4) + 4) % 4;
            return {kCos[q], kSin[q], -kSin[q], kCos[q], 0, 0};
        }
        const double r = degrees * 3.14159265358979323846 / 180;
        return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
    }
    // This transform followed by a shift.
    AffineMatrix translated(double dx, double dy) const { return {a, b, c, d, tx + dx, ty + dy}; }

    double determinant() const { return a * d - b * c; }
    // Identity for a transform that cannot be inverted.
    AffineMatrix inverted() const {
        const double det = determinant();
        if (det == 0) return {};
        return {
            d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    void apply(double x, double y, double& outX, double& outY) const {
        outX = a * x + c * y + tx;
        outY = b * x + d * y + ty;
    }
};

}  // namespace pf
