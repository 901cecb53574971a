/*
 * Scales pictures in two passes, first along the rows into floats, then down the columns into
 * bytes. MakeTaps works out once per axis which source pixels feed each output position and with
 * what weights, and Resample applies the two tables. FitToSize picks a centred crop and hands it
 * to Resample, while FitInside only computes a size. Tap indices may lie outside the picture; they
 * are clamped when read, which repeats the edge pixels.
 */
#include "tools/render/resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace morvex::render {
namespace {

// For each output position, the source pixels it takes and their weights.
struct Taps {
    std::vector<int> first;      // first source index per output
    std::vector<int> count;      // number of taps per output
    std::vector<float> weights;  // count[i] weights per output, in order
    // Where output i's weights begin in `weights`; needed because the number of taps can differ
    // from one output to the next.
    std::vector<std::size_t> offset;
};

Taps MakeTaps(double start, double length, int out_size)
{
    Taps t;
    const double scale = length / out_size;
    // Never below 1, so enlarging still blends two neighbours; when shrinking, the triangle grows
    // with the scale and no source pixel is skipped.
    const double radius = std::max(1.0, scale);
    t.first.resize(static_cast<std::size_t>(out_size));
    t.count.resize(static_cast<std::size_t>(out_size));
    t.offset.resize(static_cast<std::size_t>(out_size));
    for (int i = 0; i < out_size; ++i) {
        // Pixel centres lie at half coordinates, hence the two halves. Shrinking 4 pixels to 2
        // gives scale 2 and radius 2; output 0 has centre 0.5, taps -1 to 2 and raw weights 0.25,
        // 0.75, 0.75, 0.25, which become 0.125, 0.375, 0.375, 0.125 once divided by their sum.
        const double centre = start + (i + 0.5) * scale - 0.5;
        const int lo = static_cast<int>(std::floor(centre - radius)) + 1;
        const int hi = static_cast<int>(std::ceil(centre + radius)) - 1;
        const std::size_t at = t.weights.size();
        double sum = 0;
        for (int j = lo; j <= hi; ++j) {
            const double w = std::max(0.0, 1.0 - std::abs(j - centre) / radius);
            t.weights.push_back(static_cast<float>(w));
            sum += w;
        }
        if (sum <= 0) {  // cannot happen with radius >= 1; keep the nearest pixel
            t.weights.resize(at);
            t.weights.push_back(1.0f);
            sum = 1;
            t.first[static_cast<std::size_t>(i)] = static_cast<int>(std::lround(centre));
        } else {
            t.first[static_cast<std::size_t>(i)] = lo;
        }
        // Weights adding up to 1 keep a flat colour unchanged, wherever the centre falls between
        // pixels.
        for (std::size_t k = at; k < t.weights.size(); ++k) t.weights[k] = static_cast<float>(static_cast<double>(t.weights[k]) / sum);
        t.count[static_cast<std::size_t>(i)] = static_cast<int>(t.weights.size() - at);
        t.offset[static_cast<std::size_t>(i)] = at;
    }
    return t;
}

int Clamp(int v, int size) { return std::min(std::max(v, 0), size - 1); }

// Adding a half before the cast cuts off the fraction rounds to nearest: 99.6 becomes 100.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::min(255.0f, std::max(0.0f, v + 0.5f))); }

}  // namespace

PackedPicture Resample(const PackedPicture& source, const SourceRect& region, int width, int height, bool top_down)
{
    PackedPicture out(width, height, top_down);
    const Taps tx = MakeTaps(region.x, region.width, width);
    const Taps ty = MakeTaps(region.y, region.height, height);
    // Source rows the vertical pass reads.
    int row_lo = source.height(), row_hi = -1;
    // Finds the band of source rows the vertical taps touch after clamping, so that a small region
    // of a tall picture costs neither time nor memory for the rest.
    for (int i = 0; i < height; ++i) {
        const std::size_t u = static_cast<std::size_t>(i);
        row_lo = std::min(row_lo, Clamp(ty.first[u], source.height()));
        row_hi = std::max(row_hi, Clamp(ty.first[u] + ty.count[u] - 1, source.height()));
    }
    // Horizontal pass over those rows into floats, then the vertical pass.
    const std::size_t out_row = static_cast<std::size_t>(width) * 3;
    std::vector<float> rows(static_cast<std::size_t>(row_hi - row_lo + 1) * out_row);
    for (int y = row_lo; y <= row_hi; ++y) {
        const std::uint8_t* in = source.Row(y);
        float* o = rows.data() + static_cast<std::size_t>(y - row_lo) * out_row;
        for (int x = 0; x < width; ++x) {
            const std::size_t u = static_cast<std::size_t>(x);
            const float* w = tx.weights.data() + tx.offset[u];
            float b = 0, g = 0, r = 0;
            for (int k = 0; k < tx.count[u]; ++k) {
                const std::uint8_t* p = in + 3 * Clamp(tx.first[u] + k, source.width());
                b += w[k] * p[0];
                g += w[k] * p[1];
                r += w[k] * p[2];
            }
            o[3 * u] = b, o[3 * u + 1] = g, o[3 * u + 2] = r;
        }
    }
    std::vector<float> acc(out_row);
    for (int y = 0; y < height; ++y) {
        const std::size_t u = static_cast<std::size_t>(y);
        std::fill(acc.begin(), acc.end(), 0.0f);
        const float* w = ty.weights.data() + ty.offset[u];
        for (int k = 0; k < ty.count[u]; ++k) {
            // The buffer starts at row_lo, so the clamped source row is shifted by it; the band
            // above was built with the same clamping and holds each row asked for here.
            const float* in = rows.data() + static_cast<std::size_t>(Clamp(ty.first[u] + k, source.height()) - row_lo) * out_row;
            for (std::size_t i = 0; i < out_row; ++i) acc[i] += w[k] * in[i];
        }
        std::uint8_t* o = out.Row(y);
        for (std::size_t i = 0; i < out_row; ++i) o[i] = ToByte(acc[i]);
    }
    return out;
}

PackedPicture FitToSize(const PackedPicture& picture, int width, int height)
{
    // The larger ratio makes both sides cover the target. For 400x300 into 160x90 the ratios are
    // 0.4 and 0.3; 0.4 gives a region of 400x225 at y 37.5, cropping top and bottom equally.
    const double scale = std::max(static_cast<double>(width) / picture.width(),
                                  static_cast<double>(height) / picture.height());
    SourceRect region;
    region.width = width / scale;
    region.height = height / scale;
    region.x = (picture.width() - region.width) / 2;
    region.y = (picture.height() - region.height) / 2;
    return Resample(picture, region, width, height, true);
}

void FitInside(int width, int height, int max_width, int max_height, int& out_width, int& out_height)
{
    // The smaller ratio keeps both sides within the limits: 4000x3000 in 1920x1080 takes 0.36 and
    // gives 1440x1080. A ratio above 1 enlarges, so a caller that only wants to shrink must test
    // first.
    const double scale = std::min(static_cast<double>(max_width) / width, static_cast<double>(max_height) / height);
    out_width = std::max(1, static_cast<int>(std::lround(width * scale)));
    out_height = std::max(1, static_cast<int>(std::lround(height * scale)));
}

}  // namespace morvex::render
