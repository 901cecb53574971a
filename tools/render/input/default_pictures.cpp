/*
 * Computes two pictures pixel by pixel from formulas, with no input but the size. The scene layers
 * sky, sun, two ridges and water by blending over what was there before, so the order of its steps
 * decides what hides what. The pattern picks one of four colours from the distance to a centre or
 * from a diagonal. Both blend with Mix and store with Put.
 */
#include "tools/render/input/default_pictures.h"

#include <algorithm>
#include <cmath>

namespace morvex::render {
namespace {

struct Colour {
    double r, g, b;
};

// The clamp lets callers pass a plain ramp: below 0 gives a, above 1 gives b.
Colour Mix(Colour a, Colour b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Writes blue, green, red, the byte order of the picture, and drops fractions.
void Put(PackedPicture& p, int x, int y, Colour c)
{
    std::uint8_t* px = p.Row(y) + 3 * x;
    px[0] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0, 255.0));
    px[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0, 255.0));
    px[2] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0, 255.0));
}

// A smooth ridge line: a few sines, in units of the picture height.
double Ridge(double u, double base, double a1, double f1, double a2, double f2, double phase)
{
    return base + a1 * std::sin(u * f1 + phase) + a2 * std::sin(u * f2 + 2.1 * phase);
}

}  // namespace

PackedPicture DefaultScene(int width, int height)
{
    PackedPicture p(width, height, false);
    const Colour sky_top{40, 60, 140}, sky_low{250, 160, 90}, sun{255, 235, 170};
    const Colour far_hill{120, 80, 120}, near_hill{45, 70, 60}, water{30, 60, 110};
    const double horizon = 0.68;
    const double sun_x = 0.66, sun_y = 0.50, sun_r = 0.10;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width, v = (y + 0.5) / height;
            // Horizontal distances are scaled to units of the height, so the sun stays round at
            // any picture shape.
            const double aspect = static_cast<double>(width) / height;
            // Above the horizon the scene; below it its reflection, darker
            // and rippled.
            const bool below = v > horizon;
            const double ripple = below ? 0.004 * std::sin(v * 180.0) : 0.0;
            // Mirrors at the horizon: v = 0.8 takes its colour from 1.36 - 0.8 = 0.56.
            const double sv = below ? 2 * horizon - v : v;
            const double su = u + ripple;
            Colour c = Mix(sky_top, sky_low, sv / horizon);
            const double dx = (su - sun_x) * aspect, dy = sv - sun_y;
            const double d = std::sqrt(dx * dx + dy * dy);
            // Full sun up to d = 0.10, half at 0.1075 and none from 0.115 on, which gives a soft
            // rim.
            c = Mix(c, sun, 1.0 - (d - sun_r) / 0.015);                         // disc
            c = Mix(c, sun, 0.35 * std::exp(-std::max(0.0, d - sun_r) * 9.0));  // glow
            // sv grows downwards, so a value beyond the ridge line lies inside the hill. The near
            // hill comes second and covers the far one.
            if (sv > Ridge(su, 0.55, 0.04, 7.0, 0.02, 17.0, 0.3)) c = Mix(far_hill, sky_low, (horizon - sv) * 2.0);
            if (sv > Ridge(su, 0.62, 0.035, 4.0, 0.012, 23.0, 1.7)) c = Mix(near_hill, far_hill, (horizon - sv) * 4.0);
            // The water tint grows from 45% at the horizon to about 71% at the bottom edge.
            if (below) c = Mix(c, water, 0.45 + 0.8 * (v - horizon));
            Put(p, x, y, c);
        }
    }
    return p;
}

PackedPicture DefaultPattern(int width, int height)
{
    PackedPicture p(width, height, true);
    const Colour colours[] = {{250, 200, 40}, {230, 70, 60}, {250, 245, 230}, {40, 150, 140}};
    const double cx = 0.3 * width, cy = 0.5 * height, ring = height / 10.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double d = std::sqrt(dx * dx + dy * dy);
            int band;
            if (d < 4.5 * ring)
                band = static_cast<int>(d / ring) % 4;
            else  // diagonal stripes around the rings
                band = static_cast<int>(std::floor((x + 2.0 * y) / (0.9 * ring))) & 3;
            Colour c = colours[band];
            // A soft shade from the left so the pattern is not flat.
            c = Mix(c, Colour{20, 20, 50}, 0.25 * (x + 0.5) / width);
            Put(p, x, y, c);
        }
    }
    return p;
}

}  // namespace morvex::render
