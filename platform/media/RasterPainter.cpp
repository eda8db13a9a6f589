/*
 * Draws by walking the target's pixels and gathering the source samples that belong under each
 * one. The entry point turns away empty rasters and matrices without an inverse, then chooses
 * between two paths: precomputed row and column weights for smoothed drawing without rotation or
 * skew, and the inverse matrix for the rest. Both paths sum weighted samples in premultiplied form
 * and give the sum to over, which blends it into the target pixel. The target is written while the
 * source is still being read, so the two must be different rasters.
 */
#include "platform/media/RasterPainter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pf {
namespace {

// A colour with its channels multiplied by alpha, 0 to 255 each.
struct Premultiplied {
    double a = 0, r = 0, g = 0, b = 0;

    // Adds one sample's share. Weighting colour by alpha keeps the hidden colour of transparent
    // pixels out of the average: 0x80FF0000 at weight 1 adds 128 to both a and r, while a pixel
    // with alpha 0 adds nothing. The weights for one target pixel should add up to 1, which keeps
    // the sums within 0 to 255.
    void add(std::uint32_t argb, double weight) {
        const double alpha = static_cast<double>(argb >> 24);
        const double k = weight * alpha / 255.0;
        a += weight * alpha;
        r += k * static_cast<double>((argb >> 16) & 0xFF);
        g += k * static_cast<double>((argb >> 8) & 0xFF);
        b += k * static_cast<double>(argb & 0xFF);
    }
};

// Rounds to nearest. The clamp matters because a value even slightly out of range would spill into
// the neighbouring channel's bits once shifted.
std::uint32_t channel(double v) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Source over destination; the destination is stored with straight alpha.
void over(std::uint32_t& dst, const Premultiplied& s) {
    if (s.a <= 0) return;
    // Weights summed in floating point can end a hair below 1, so a nearly full alpha counts as
    // opaque and the destination need not be read.
    if (s.a >= 255 - 1e-9) {
        dst = 0xFF000000u | (channel(s.r) << 16) | (channel(s.g) << 8) | channel(s.b);
        return;
    }
    Premultiplied d;
    d.add(dst, 1);
    // Alpha 128 with red 128 over opaque blue keeps 127/255 of the blue: a = 128 + 127 = 255, r =
    // 128, b = 127, stored as 0xFF80007F.
    const double keep = 1 - s.a / 255.0;
    const double a = s.a + d.a * keep;
    if (a <= 0) return;
    const double r = s.r + d.r * keep, g = s.g + d.g * keep, b = s.b + d.b * keep;
    // Dividing by the resulting alpha turns the premultiplied sums back into straight channels.
    const double unmul = 255.0 / a;
    dst = (channel(a) << 24) | (channel(r * unmul) << 16) | (channel(g * unmul) << 8) |
          channel(b * unmul);
}

struct Tap {
    int index;
    double weight;
};

// The source samples of one target row or column under an axis-aligned scale: the source
// pixels the target pixel covers, by their covered share, when shrinking; the two nearest,
// bilinearly, when enlarging. Empty when the target pixel's centre lies outside the source.
std::vector<Tap> taps(int target, double scale, double shift, int sourceSize) {
    std::vector<Tap> out;
    const double centre = (target + 0.5 - shift) / scale;
    if (centre < 0 || centre >= sourceSize) return out;
    double s0 = (target - shift) / scale, s1 = (target + 1 - shift) / scale;
    // A negative scale mirrors the source and delivers the ends in reverse order.
    if (s0 > s1) std::swap(s0, s1);
    // At scale 0.5 without shift, target pixel 3 spans source 6 to 8, so pixels 6 and 7 get weight
    // 0.5 each.
    if (s1 - s0 > 1) {
        const int first = std::max(0, static_cast<int>(std::floor(s0)));
        // Taking ceil minus 1 leaves out a pixel that only begins where the span ends.
        const int last = std::min(sourceSize - 1, static_cast<int>(std::ceil(s1)) - 1);
        double total = 0;
        for (int i = first; i <= last; ++i) {
            const double w = std::min(s1, i + 1.0) - std::max(s0, static_cast<double>(i));
            if (w <= 0) continue;
            out.push_back({i, w});
            total += w;
        }
        // A span that hangs over the source's edge loses part of its cover; dividing by the total
        // brings the weights back to 1, so border pixels don't fade.
        for (auto& t : out) t.weight /= total;
        return out;
    }
    // Samples sit at pixel centres, hence the half-pixel step. At scale 2 without shift, target
    // pixel 2 has its centre at 1.25, so c is 0.75: pixel 0 weighs 0.25 and pixel 1 weighs 0.75.
    const double c = centre - 0.5;
    const int i0 = static_cast<int>(std::floor(c));
    const double t = c - i0;
    const int a = std::clamp(i0, 0, sourceSize - 1), b = std::clamp(i0 + 1, 0, sourceSize - 1);
    // Past the border both neighbours clamp to the same pixel, and an exact hit needs no second
    // one; a single tap then carries the full weight.
    if (a == b || t == 0) {
        out.push_back({a, 1});
    } else {
        out.push_back({a, 1 - t});
        out.push_back({b, t});
    }
    return out;
}

void drawAxisAligned(Raster& target, const Raster& source, const AffineMatrix& m) {
    // Column taps depend on x alone, so they are worked out once and reused for every row.
    std::vector<std::vector<Tap>> columns(static_cast<std::size_t>(target.width()));
    for (int x = 0; x < target.width(); ++x) columns[x] = taps(x, m.a, m.tx, source.width());
    for (int y = 0; y < target.height(); ++y) {
        const auto rows = taps(y, m.d, m.ty, source.height());
        if (rows.empty()) continue;
        std::uint32_t* out = target.row(y);
        for (int x = 0; x < target.width(); ++x) {
            const auto& cols = columns[x];
            if (cols.empty()) continue;
            Premultiplied sum;
            for (const Tap& ry : rows) {
                const std::uint32_t* in = source.row(ry.index);
                for (const Tap& cx : cols) sum.add(in[cx.index], ry.weight * cx.weight);
            }
            over(out[x], sum);
        }
    }
}

void drawGeneral(Raster& target, const Raster& source, const AffineMatrix& m, bool smoothing) {
    // Only the target pixels within the transformed source's bounds.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    // An affine map turns the source rectangle into a parallelogram, so its four corners are
    // enough to bound it.
    for (auto [sx, sy] : {std::pair{0.0, 0.0}, std::pair{1.0 * source.width(), 0.0},
                          std::pair{0.0, 1.0 * source.height()},
                          std::pair{1.0 * source.width(), 1.0 * source.height()}}) {
        double x, y;
        m.apply(sx, sy, x, y);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int x1 = std::min(target.width(), static_cast<int>(std::ceil(maxX)));
    const int y1 = std::min(target.height(), static_cast<int>(std::ceil(maxY)));
    const AffineMatrix inv = m.inverted();
    const int w = source.width(), h = source.height();
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* out = target.row(y);
        for (int x = x0; x < x1; ++x) {
            double sx, sy;
            inv.apply(x + 0.5, y + 0.5, sx, sy);
            // Tested before the casts below: with no negatives left, truncation equals floor and
            // the indices stay inside the source.
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            Premultiplied sum;
            if (!smoothing) {
                sum.add(source.row(static_cast<int>(sy))[static_cast<int>(sx)], 1);
            } else {
                const double cx = sx - 0.5, cy = sy - 0.5;
                const int ix = static_cast<int>(std::floor(cx)),
                          iy = static_cast<int>(std::floor(cy));
                const double tx = cx - ix, ty = cy - iy;
                for (int j = 0; j < 2; ++j) {
                    // Clamping repeats the edge pixel for neighbours outside the source, so the
                    // four weights still add up to 1.
                    const int py = std::clamp(iy + j, 0, h - 1);
                    const double wy = j == 0 ? 1 - ty : ty;
                    for (int i = 0; i < 2; ++i) {
                        const int px = std::clamp(ix + i, 0, w - 1);
                        const double wx = i == 0 ? 1 - tx : tx;
                        if (wx * wy > 0) sum.add(source.row(py)[px], wx * wy);
                    }
                }
            }
            over(out[x], sum);
        }
    }
}

}  // namespace

void RasterPainter::draw(Raster& target, const Raster& source, const AffineMatrix& m,
                         bool smoothing) {
    if (target.empty() || source.empty() || m.determinant() == 0) return;
    // Unsmoothed drawing takes the general path even without rotation, since the other one always
    // filters.
    if (smoothing && m.b == 0 && m.c == 0) {
        drawAxisAligned(target, source, m);
    } else {
        drawGeneral(target, source, m, smoothing);
    }
}

}  // namespace pf
