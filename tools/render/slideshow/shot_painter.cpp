/*
 * Turns each kind of shot into a frame for the encoder. Paint picks the branch for the shot's
 * type, brings the picture into a reusable canvas (through Place when it moves) and hands it to
 * Finish, which mixes in the background if a level is given and converts. Two shortcuts skip the
 * canvas: a still held picture without a level, and a moving one without level or caption when the
 * converter takes bands. The canvases are overwritten from shot to shot, so calls on one painter
 * must not overlap.
 */
#include "tools/render/slideshow/shot_painter.h"

#include <cstring>

namespace morvex::render {
namespace {

// Joins the lambdas given to std::visit into one object whose overloads are chosen by the shot's
// type.
template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
// C++17 needs this guide to deduce the lambda types of an aggregate.
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

}  // namespace

ShotPainter::ShotPainter(const PluginLibrary& plugin, int width, int height, bool moving, Rgb background,
                         FrameBuffers& buffers, std::function<void(std::size_t, PackedPicture&)> caption)
    : plugin_(plugin),
      width_(width),
      height_(height),
      background_(background),
      converter_(buffers),
      caption_(std::move(caption))
{
    // Paint uses these three without a check, so moving shots need a painter built with `moving`
    // true.
    if (moving) {
        moving_from_ = std::make_unique<PackedPicture>(width, height, true);
        moving_to_ = std::make_unique<PackedPicture>(width, height, true);
        resampler_ = std::make_unique<MovingPainter>(width, height);
    }
}

ShotPainter::~ShotPainter() = default;

PackedPicture& ShotPainter::Canvas(bool top_down)
{
    // Asking for the other storage order replaces the canvas, so a reference returned earlier is
    // then dead.
    if (!canvas_ || canvas_->top_down() != top_down) canvas_ = std::make_unique<PackedPicture>(width_, height_, top_down);
    return *canvas_;
}

AvFramePtr ShotPainter::Finish(PackedPicture& canvas, const std::optional<MixLevel>& level)
{
    if (level) MixWithColour(canvas, background_, *level);
    return converter_.Convert(canvas);
}

void ShotPainter::Place(const MovingPicture& picture, PackedPicture& frame)
{
    resampler_->Paint(*picture.source, *picture.motion, picture.at, frame);
    if (picture.caption && caption_) caption_(picture.picture, frame);
}

AvFramePtr ShotPainter::Paint(const ShotPaint& paint, const std::optional<MixLevel>& level)
{
    return std::visit(
        Overloaded{
            [&](const HoldShot& hold) {
                if (!level) return converter_.Convert(*hold.picture);
                PackedPicture& canvas = Canvas(hold.picture->top_down());
                // Mixing writes into the pixels, and the held picture is shared and const, so it
                // works on a copy.
                std::memcpy(canvas.data(), hold.picture->data(), canvas.size());
                return Finish(canvas, level);
            },
            [&](const MovingHoldShot& hold) {
                const MovingPicture& p = hold.picture;
                if (!level && !p.caption && converter_.TakesBands()) {
                    // Each band of 32-bit pixels goes straight to the
                    // converter, with no 24-bit frame between (the same
                    // bytes, measured).
                    AvFramePtr frame = converter_.Start();
                    resampler_->Paint(*p.source, *p.motion, p.at, [&](const std::uint8_t* pixels, int step, int y, int rows) {
                        converter_.ConvertBand(pixels, step, y, rows, *frame);
                    });
                    return frame;
                }
                PackedPicture& canvas = Canvas(true);
                Place(p, canvas);
                return Finish(canvas, level);
            },
            [&](const PluginFrameShot& step) {
                PackedPicture& canvas = Canvas(step.top_down);
                step.transition->Paint(step.frame.a, step.frame.b, canvas);
                return Finish(canvas, level);
            },
            [&](const FadeShot& step) {
                PackedPicture& canvas = Canvas(step.top_down);
                PaintToolFade(step.fade->fade, *step.from, *step.to, step.progress, canvas);
                return Finish(canvas, level);
            },
            [&](const MovingTransitionShot& step) {
                // A still picture is used as it is; the buffer passed in is painted only for a
                // moving one.
                const auto at = [&](const MovingPicture& p, PackedPicture& into) -> const PackedPicture& {
                    if (p.still) return *p.still;
                    Place(p, into);
                    return into;
                };
                const PackedPicture& from = at(step.from, *moving_from_);
                const PackedPicture& to = at(step.to, *moving_to_);
                // A third buffer, since both pictures are read while the result is written.
                PackedPicture& canvas = Canvas(true);
                if (step.choice.plugin != nullptr)
                    Transition(plugin_, *step.choice.plugin, from, to).Paint(step.frame.a, step.frame.b, canvas);
                else
                    PaintToolFade(step.choice.fade->fade, from, to, step.progress, canvas);
                return Finish(canvas, level);
            },
        },
        paint);
}

}  // namespace morvex::render
