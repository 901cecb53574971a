#include "tools/render/slideshow/slide_source.h"

#include <algorithm>
#include <cstring>

#include "tools/render/common/render_error.h"
#include "tools/render/compose/caption_painter.h"
#include "tools/render/compose/fit_to_frame.h"
#include "tools/render/compose/pan_zoom.h"
#include "tools/render/input/clip_decoder.h"
#include "tools/render/input/default_pictures.h"
#include "tools/render/input/picture_date.h"

namespace morvex::render {

SlideSource::SlideSource(std::vector<Slide> slides, const SlideLook& look)
    : slides_(std::move(slides)), look_(look)
{
    bool any_caption = false;
    for (const Slide& s : slides_) {
        index_.push_back(s.kind == Slide::Kind::kTitle ? 0 : ++pictures_);
        std::optional<CaptionTemplate> caption;
        const std::string& text = s.caption ? *s.caption : look.caption;
        if (s.kind != Slide::Kind::kTitle && !text.empty()) {
            try {
                caption.emplace(text);
            } catch (const RenderError& e) {
                throw RenderError(s.origin, std::string("caption=") + text + ": " + e.what());
            }
            any_caption = true;
        }
        captions_.push_back(std::move(caption));
        if (s.kind == Slide::Kind::kTitle) any_caption = true;
    }
    if (any_caption) painter_ = std::make_unique<CaptionPainter>();
}

SlideSource::~SlideSource() = default;

std::string SlideSource::Name(std::size_t i) const
{
    const Slide& s = slides_[i];
    switch (s.kind) {
    case Slide::Kind::kFile:
    case Slide::Kind::kClip: return s.path;
    case Slide::Kind::kTitle: return "(title \"" + s.text + "\")";
    case Slide::Kind::kScene: return "(built-in scene)";
    case Slide::Kind::kPattern: return "(built-in pattern)";
    }
    return "";
}

std::string SlideSource::Caption(std::size_t i) const
{
    if (!captions_[i]) return "";
    CaptionFields fields;
    fields.path = slides_[i].path;
    fields.index = index_[i];
    fields.count = pictures_;
    const std::string path = slides_[i].path;
    const std::string format = look_.date_format;
    fields.date = [path, format] { return path.empty() ? "" : FormatDate(DateOfPicture(path), format); };
    return captions_[i]->Fill(fields);
}

void SlideSource::SetSize(int width, int height)
{
    width_ = video_width_ = width;
    height_ = video_height_ = height;
    if (look_.moving) MotionSourceSize(width, height, width_, height_);
}

namespace {

// A clip's frame with its caption: a copy of the decoder's, drawn on.
std::shared_ptr<const PackedPicture> Captioned(const std::shared_ptr<const PackedPicture>& frame,
                                               const CaptionPainter& painter, const std::string& caption)
{
    auto drawn = std::make_shared<PackedPicture>(frame->width(), frame->height(), frame->top_down());
    std::memcpy(drawn->data(), frame->data(), frame->size());
    painter.DrawCaption(*drawn, caption);
    return drawn;
}

}  // namespace

std::shared_ptr<const PackedPicture> SlideSource::PlayClip(std::size_t i, std::int64_t frames, const ClipShot& shot)
{
    ClipDecoder clip(slides_[i].path, {video_width_, video_height_, look_.fit, look_.background, look_.fps});
    const std::string caption = Caption(i);
    std::shared_ptr<const PackedPicture> decoded, shown;
    std::int64_t run = 0;  // output frames the frame on hand lasts so far
    for (std::int64_t k = 0; k < frames; ++k) {
        std::shared_ptr<const PackedPicture> next = clip.Next();
        if (!next) next = decoded;
        if (!next) throw RenderError(slides_[i].path, "broken video clip: none of its pictures decodes");
        if (next == decoded) {
            ++run;
            continue;
        }
        if (run > 0) shot(shown, run);
        decoded = next;
        shown = caption.empty() ? decoded : Captioned(decoded, *painter_, caption);
        run = 1;
    }
    if (run > 0) shot(shown, run);
    return shown;
}

PackedPicture SlideSource::Picture(std::size_t i)
{
    const Slide& s = slides_[i];
    if (s.kind == Slide::Kind::kTitle) return painter_->TitleCard(width_, height_, look_.background, s.text);
    if (s.kind == Slide::Kind::kClip) {
        // As it plays: the same decoding, fitting and caption.
        std::shared_ptr<const PackedPicture> first;
        PlayClip(i, 1, [&](std::shared_ptr<const PackedPicture> frame, std::int64_t) { first = std::move(frame); });
        PackedPicture picture(first->width(), first->height(), true);
        std::memcpy(picture.data(), first->data(), first->size());
        return picture;
    }
    PackedPicture picture;
    if (s.kind == Slide::Kind::kScene)
        picture = DefaultScene();
    else if (s.kind == Slide::Kind::kPattern)
        picture = DefaultPattern();
    else
        picture = ReadPicture(s.path, look_.background);
    picture = FitToFrame(std::move(picture), width_, height_, look_.fit, look_.background);
    // The motion reads rows top-down.
    if (look_.moving) picture = InStorageOrder(std::move(picture), true);
    const std::string caption = Caption(i);
    if (!caption.empty()) painter_->DrawCaption(picture, caption);
    return picture;
}

}  // namespace morvex::render
