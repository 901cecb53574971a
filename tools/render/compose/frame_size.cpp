/*
 * Chooses a video size from the pictures' proportions and pixel sizes, and words a warning for a
 * picture that a given size suits badly. DefaultFrameSize first lets the pictures vote on an
 * orientation, then shrinks that orientation's full size if even the most demanding picture falls
 * short of it. FitNote works on its own from one picture and a finished size. Both divide by
 * picture sides, so widths and heights must not be zero.
 */
#include "tools/render/compose/frame_size.h"

#include <algorithm>
#include <cmath>

namespace morvex::render {
namespace {

enum Orientation { kLandscape, kPortrait, kSquare };

Orientation OrientationOf(const PictureHeader& p)
{
    // The cast keeps this from being an integer division: 1200x1000 gives 1.2 (landscape), where
    // whole numbers would give 1 (square).
    const double ratio = static_cast<double>(p.width) / p.height;
    if (std::abs(ratio - 1) < 0.1) return kSquare;
    return ratio > 1 ? kLandscape : kPortrait;
}

// Rounds to the nearest whole number, then clears the lowest bit, so an odd result goes down: 1079
// becomes 1078. The floor of 2 keeps a tiny side from becoming 0.
int Even(double side) { return std::max(2, static_cast<int>(std::lround(side)) & ~1); }

}  // namespace

FrameSize DefaultFrameSize(const std::vector<PictureHeader>& pictures, int longest)
{
    int count[3] = {0, 0, 0};
    for (const PictureHeader& p : pictures) ++count[OrientationOf(p)];
    // A tie between portrait and square goes to portrait. With no pictures the counts are all 0
    // and landscape wins.
    const Orientation most = count[kLandscape] >= std::max(count[kPortrait], count[kSquare]) ? kLandscape
                             : count[kPortrait] >= count[kSquare]                        ? kPortrait
                                                                                         : kSquare;
    // 1920 gives full HD's 1080 exactly.
    const int side = Even(longest), across = Even(longest * 9.0 / 16);
    // Indexed by Orientation, so the entries must stay in the enum's order.
    const FrameSize sizes[] = {{side, across, "landscape"}, {across, side, "portrait"}, {across, across, "square"}};
    FrameSize size = sizes[most];
    // The scale at which each picture just fits inside the size; the
    // largest decides, and no picture asks for more than that size.
    double scale = 0;
    // In a 1920x1080 size, a 960x540 picture asks for 0.5 and a 1280x600 one for 0.667 (its width
    // decides), so the result is 1280x720.
    for (const PictureHeader& p : pictures)
        scale = std::max(scale, std::max(static_cast<double>(p.width) / size.width,
                                         static_cast<double>(p.height) / size.height));
    // An empty list leaves the scale at 0; without the second test the size would collapse to 2x2.
    if (scale < 1 && !pictures.empty()) {
        size.width = Even(size.width * scale);
        size.height = Even(size.height * scale);
    }
    return size;
}

std::string FitNote(const PictureHeader& picture, int width, int height, PictureFit fit)
{
    const bool contain = LeavesRoom(fit);
    const double video = static_cast<double>(width) / height;
    const double own = static_cast<double>(picture.width) / picture.height;
    // Filling the frame takes the larger of the two side ratios, fitting inside it the smaller.
    const double cover_scale = std::max(static_cast<double>(width) / picture.width,
                                        static_cast<double>(height) / picture.height);
    const double contain_scale = std::min(static_cast<double>(width) / picture.width,
                                          static_cast<double>(height) / picture.height);
    const double scale = contain ? contain_scale : cover_scale;
    // Taking the larger of the two quotients catches pictures too wide and too narrow alike: 9:16
    // in a 16:9 video gives 1.78 / 0.56 = 3.16. This test comes first, so a picture that is also
    // much enlarged gets the note on proportions only.
    if (std::max(own / video, video / own) >= 2) {
        if (fit == PictureFit::kBlur) return "far from the video's proportions: shown small, on a blurred copy of itself";
        return contain ? "far from the video's proportions: shown small, with wide borders"
                       : "far from the video's proportions: cropped to a strip (--fit contain shows all of it)";
    }
    // The cast drops the fraction, so 4.8 reads as 4 times.
    if (scale >= 4) return "enlarged " + std::to_string(static_cast<long>(scale)) + " times: blurred or blocky";
    return "";
}

}  // namespace morvex::render
