/*
 * Supplies the pictures, captions and clip frames of a show from its list of slides. The
 * constructor parses caption templates, settles each slide's text style and checks fonts, so bad
 * ones fail early; SetSize must follow before pictures, clips or motions are asked for, since it
 * fixes the sizes and each picture's framing. Picture then reads, fits and captions one slide,
 * while PlayClip decodes a clip and reports runs of the same frame. The per-slide vectors share
 * the index of slides_, and the caption painter exists only when some slide is a title or has a
 * caption.
 */
#include "tools/render/slideshow/slide_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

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
    bool any_text = false;
    for (const Slide& s : slides_) {
        // Title cards get 0 and are not counted, so pictures and clips are numbered from 1 without
        // gaps.
        index_.push_back(s.kind == Slide::Kind::kTitle ? 0 : ++pictures_);
        std::optional<CaptionTemplate> caption;
        // A slide's own caption wins even when empty, which leaves that slide without the general
        // one.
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
        // A font already found is not looked up again, however many slides use it.
        if (found.count(styles_[i].font) != 0) continue;
        if (painter_->HasFont(styles_[i])) {
            found.insert(styles_[i].font);
            continue;
        }
        const std::string font = "font=" + styles_[i].font;
        // The error names the slide's line if its own style asked for the font, else the
        // command-line option.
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
    // Passed as a function, with copies of its inputs, so the file's date is looked up only if
    // Fill calls it.
    fields.date = [path, format] { return path.empty() ? "" : FormatDate(DateOfPicture(path), format); };
    return captions_[i]->Fill(fields);
}

std::string SlideSource::CountText() const
{
    const bool titled = std::any_of(slides_.begin(), slides_.end(),
                                    [](const Slide& s) { return s.kind == Slide::Kind::kTitle; });
    const auto clips = static_cast<int>(
        std::count_if(slides_.begin(), slides_.end(), [](const Slide& s) { return s.kind == Slide::Kind::kClip; }));
    const int stills = pictures_ - clips;
    std::vector<std::string> parts = {std::to_string(stills) + (stills == 1 ? " picture" : " pictures")};
    if (clips > 0) parts.push_back(std::to_string(clips) + (clips == 1 ? " clip" : " clips"));
    if (titled) parts.push_back("a title card");
    std::string text = parts[0];
    // Three stills, a clip and a title card read "3 pictures, 1 clip and a title card".
    for (std::size_t k = 1; k < parts.size(); ++k) text += (k + 1 == parts.size() ? " and " : ", ") + parts[k];
    return text;
}

void SlideSource::SetSize(int width, int height, const std::vector<PictureHeader>& files)
{
    width_ = width;
    height_ = height;
    MotionSourceSize(width, height, moving_width_, moving_height_);
    views_.assign(slides_.size(), {});
    canvases_.assign(slides_.size(), {});
    std::size_t file = 0;
    for (std::size_t i = 0; i < slides_.size(); ++i) {
        const Slide& s = slides_[i];
        if (s.kind != Slide::Kind::kFile && s.kind != Slide::Kind::kClip) continue;
        const PictureHeader header = file < files.size() ? files[file] : PictureHeader{};
        // Clips take up a header too, so the count moves on before they are skipped: for file,
        // title, clip, file the last slide uses header 2.
        ++file;
        // A slide skipped here keeps a zero-width view and canvas, which the other methods read as
        // no framing of its own.
        if (s.kind == Slide::Kind::kClip || !s.framing.framed() || header.width == 0) continue;
        views_[i] = ViewsFor(s.framing, header.width, header.height, width, height, Moves(i));
        if (Moves(i)) canvases_[i] = CanvasFor(views_[i], header.width, header.height, width, height);
    }
}

bool SlideSource::Moves(std::size_t i) const
{
    // A slide's own pan makes its picture move even when the show as a whole does not; clips never
    // do.
    return slides_[i].kind != Slide::Kind::kClip && (look_.moving || slides_[i].framing.pans());
}

Motion SlideSource::MotionOf(std::size_t i, std::uint64_t seed) const
{
    // A picture framed on its own canvas brings its motion along; the seed matters only for the
    // others.
    if (canvases_[i].canvas_width != 0) return canvases_[i].motion;
    return MotionFor(seed, i, moving_width_, moving_height_);
}

bool SlideSource::CaptionOnFrames(std::size_t i) const
{
    // Picture returns such a canvas without its caption, so the caption has to be drawn on each
    // finished frame with DrawCaption.
    return canvases_[i].canvas_width != 0 && captions_[i].has_value();
}

void SlideSource::DrawCaption(std::size_t i, PackedPicture& frame) const
{
    const std::string caption = Caption(i);
    // A caption that is not empty implies a template, and so a painter.
    if (!caption.empty()) painter_->Draw(frame, caption, styles_[i]);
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
        // The text must be measured at the size it is drawn at: the moving size for a moving
        // picture, unless its caption goes on the finished frames.
        const bool on_picture = Moves(i) && !CaptionOnFrames(i);
        const TextSetting setting = painter_->Set(text, on_picture ? moving_width_ : width_,
                                                  on_picture ? moving_height_ : height_, styles_[i], title);
        // Counts cut texts alone; 7 of them give five notes and a closing line for 2 more.
        if (!setting.cut || ++noted > kShown) continue;
        std::fprintf(stderr, "morvex-render: note: %s: the %s is cut after %d lines at %d pixels (more would run past %s)\n",
                     Name(i).c_str(), title ? "title" : "caption", setting.lines, setting.size,
                     title ? "nine tenths of the frame" : "a third of the frame's height");
    }
    if (noted > kShown) std::fprintf(stderr, "morvex-render: note: %zu more texts cut like these\n", noted - kShown);
}

namespace {

// A clip's frame with its caption: a copy of the decoder's, drawn on.
std::shared_ptr<const PackedPicture> Captioned(const std::shared_ptr<const PackedPicture>& frame,
                                               const CaptionPainter& painter, const std::string& caption,
                                               const CaptionStyle& style)
{
    auto drawn = std::make_shared<PackedPicture>(frame->width(), frame->height(), frame->top_down());
    std::memcpy(drawn->data(), frame->data(), frame->size());
    painter.Draw(*drawn, caption, style);
    return drawn;
}

}  // namespace

// Joins repeats of one frame into runs: for 5 output frames, a decoder giving A, A, B and then
// nothing calls shot with A for 2 and B for 3. Returns the last frame shown, or null when `frames`
// is 0.
std::shared_ptr<const PackedPicture> SlideSource::PlayClip(std::size_t i, std::int64_t frames, const ClipShot& shot)
{
    ClipDecoder clip(slides_[i].path, {width_, height_, look_.fit, look_.background, look_.fps});
    const std::string caption = Caption(i);
    std::shared_ptr<const PackedPicture> decoded, shown;
    std::int64_t run = 0;  // output frames the frame on hand lasts so far
    for (std::int64_t k = 0; k < frames; ++k) {
        std::shared_ptr<const PackedPicture> next = clip.Next();
        // A clip that ends early holds its last frame; one that gave none is an error.
        if (!next) next = decoded;
        if (!next) throw RenderError(slides_[i].path, "broken video clip: none of its pictures decodes");
        if (next == decoded) {
            ++run;
            continue;
        }
        if (run > 0) shot(shown, run);
        decoded = next;
        // Drawn once for each new frame; `decoded` stays without the caption because repeats are
        // found by comparing pointers with it.
        shown = caption.empty() ? decoded : Captioned(decoded, *painter_, caption, styles_[i]);
        run = 1;
    }
    if (run > 0) shot(shown, run);
    return shown;
}

PackedPicture SlideSource::Picture(std::size_t i)
{
    const Slide& s = slides_[i];
    // Title cards too are made at the moving size when the show moves.
    const int width = Moves(i) ? moving_width_ : width_, height = Moves(i) ? moving_height_ : height_;
    if (s.kind == Slide::Kind::kTitle)
        return painter_->TitleCard(width, height, look_.background, WithLineBreaks(s.text), styles_[i]);
    if (s.kind == Slide::Kind::kClip) {
        // As it plays: the same decoding, fitting and caption.
        std::shared_ptr<const PackedPicture> first;
        PlayClip(i, 1, [&](std::shared_ptr<const PackedPicture> frame, std::int64_t) { first = std::move(frame); });
        // Picture returns by value and the clip's frame is shared, hence the copy; its rows are
        // taken to be top-down.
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
        try {
            // Every file was checked, and warned of, before the first frame.
            picture = ReadPicture(s.path, look_.background, false);
        } catch (const RenderError& e) {
            // Without an origin there is no line to name, so the error passes on as it is.
            if (s.origin.empty()) throw;
            throw RenderError(s.origin, e.what());
        }
    if (canvases_[i].canvas_width != 0) return CutCanvas(picture, canvases_[i]);
    if (views_[i].from.width != 0)
        picture = CutView(picture, views_[i].from, width_, height_);
    else
        picture = FitToFrame(std::move(picture), width, height, look_.fit, look_.background);
    // The motion reads rows top-down.
    if (Moves(i)) picture = InStorageOrder(std::move(picture), true);
    // Drawn after the fitting and reordering, so on a moving picture the caption moves along with
    // it.
    const std::string caption = Caption(i);
    if (!caption.empty()) painter_->Draw(picture, caption, styles_[i]);
    return picture;
}

}  // namespace morvex::render
