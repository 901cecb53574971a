#include "tools/render/slideshow/slide_source.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "tools/render/common/render_error.h"
#include "tools/render/compose/caption_painter.h"
#include "tools/render/compose/fit_to_frame.h"
#include "tools/render/compose/pan_zoom.h"
#include "tools/render/input/default_pictures.h"
#include "tools/render/input/picture_date.h"

namespace morvex::render {

SlideSource::SlideSource(std::vector<Slide> slides, const SlideLook& look)
    : slides_(std::move(slides)), look_(look)
{
    bool any_text = false;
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
            any_text = true;
        }
        captions_.push_back(std::move(caption));
        CaptionStyle style = s.kind == Slide::Kind::kTitle ? TitleStyle(look.caption_style) : look.caption_style;
        // Checked when the playlist was read.
        if (s.caption_style) ApplyCaptionStyle(*s.caption_style, style, "caption-style=");
        styles_.push_back(style);
        if (s.kind == Slide::Kind::kTitle) any_text = true;
    }
    if (!any_text) return;
    painter_ = std::make_unique<CaptionPainter>();
    std::set<std::string> found;
    for (std::size_t i = 0; i < slides_.size(); ++i) {
        if (found.count(styles_[i].font) != 0) continue;
        if (painter_->HasFont(styles_[i])) {
            found.insert(styles_[i].font);
            continue;
        }
        const std::string font = "font=" + styles_[i].font;
        if (slides_[i].caption_style && slides_[i].caption_style->find(font) != std::string::npos)
            throw RenderError(slides_[i].origin, "caption-style=" + font + ": no such font (fc-list lists those there are)");
        throw UsageError("--caption-style " + font, "no such font (fc-list lists those there are)");
    }
}

SlideSource::~SlideSource() = default;

std::string SlideSource::Name(std::size_t i) const
{
    const Slide& s = slides_[i];
    switch (s.kind) {
    case Slide::Kind::kFile: return s.path;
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

std::string SlideSource::CountText() const
{
    const bool titled = std::any_of(slides_.begin(), slides_.end(),
                                    [](const Slide& s) { return s.kind == Slide::Kind::kTitle; });
    return std::to_string(pictures_) + (pictures_ == 1 ? " picture" : " pictures") + (titled ? " and a title card" : "");
}

void SlideSource::SetSize(int width, int height)
{
    width_ = width;
    height_ = height;
    if (look_.moving) MotionSourceSize(width, height, width_, height_);
}

void SlideSource::NoteCutText() const
{
    if (!painter_) return;
    constexpr std::size_t kShown = 5;
    std::size_t noted = 0;
    for (std::size_t i = 0; i < slides_.size(); ++i) {
        const bool title = slides_[i].kind == Slide::Kind::kTitle;
        const std::string text = title ? WithLineBreaks(slides_[i].text) : Caption(i);
        if (text.empty()) continue;
        const TextSetting setting = painter_->Set(text, width_, height_, styles_[i], title);
        if (!setting.cut || ++noted > kShown) continue;
        std::fprintf(stderr, "morvex-render: note: %s: the %s is cut after %d lines at %d pixels (more would run past %s)\n",
                     Name(i).c_str(), title ? "title" : "caption", setting.lines, setting.size,
                     title ? "nine tenths of the frame" : "a third of the frame's height");
    }
    if (noted > kShown) std::fprintf(stderr, "morvex-render: note: %zu more texts cut like these\n", noted - kShown);
}

PackedPicture SlideSource::Picture(std::size_t i)
{
    const Slide& s = slides_[i];
    if (s.kind == Slide::Kind::kTitle)
        return painter_->TitleCard(width_, height_, look_.background, WithLineBreaks(s.text), styles_[i]);
    PackedPicture picture;
    if (s.kind == Slide::Kind::kScene)
        picture = DefaultScene();
    else if (s.kind == Slide::Kind::kPattern)
        picture = DefaultPattern();
    else
        try {
            // Every file was checked, and warned of, before the first frame.
            picture = ReadPicture(s.path, look_.background, false);
        } catch (const RenderError& e) {
            if (s.origin.empty()) throw;
            throw RenderError(s.origin, e.what());
        }
    picture = FitToFrame(std::move(picture), width_, height_, look_.fit, look_.background);
    // The motion reads rows top-down.
    if (look_.moving) picture = InStorageOrder(std::move(picture), true);
    const std::string caption = Caption(i);
    if (!caption.empty()) painter_->Draw(picture, caption, styles_[i]);
    return picture;
}

}  // namespace morvex::render
