#include "tools/render/slideshow/mlt_timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>

#include "tools/render/compose/tool_fades.h"

namespace morvex::render {
namespace {

// How a gap between two pictures is laid out.
enum class Gap {
    kCut,           // no transition frames
    kOverlap,       // a tractor of the two pictures and a transition
    kThroughBlack,  // a tractor of black and the two pictures one after the other
};

Gap GapKind(const TransitionChoice& choice, std::int64_t n)
{
    if (n == 0) return Gap::kCut;
    if (choice.fade != nullptr && choice.fade->fade == ToolFade::kFadeBlack) return Gap::kThroughBlack;
    return Gap::kOverlap;
}

// Of an n-frame fade through black, the frames that show the first picture
// (those whose progress (k + 1) / (n + 1) is under a half, as the tool
// paints it).
std::int64_t DarkeningFrames(std::int64_t n) { return n / 2; }

// One slide's frames in its producer's own numbering, 0 at the first frame
// it is on screen: `head` frames in the transition that brings it in, its
// hold, `tail` frames in the one that takes it away.
struct Span {
    std::int64_t head = 0, hold = 0, tail = 0;
    Gap in = Gap::kCut, out = Gap::kCut;
    std::int64_t first = 0;  // the output frame of its frame 0
    std::int64_t length() const { return head + hold + tail; }
};

std::vector<Span> Spans(const MltShow& show)
{
    const SlideshowTiming& t = show.timing;
    std::vector<Span> spans(show.slides.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        Span& s = spans[i];
        s.hold = t.holds[i];
        if (i > 0) {
            const std::int64_t n = t.transitions[i - 1];
            s.in = GapKind(show.transitions[i - 1], n);
            s.head = s.in == Gap::kThroughBlack ? n - DarkeningFrames(n) : s.in == Gap::kOverlap ? n : 0;
        }
        if (i + 1 < spans.size()) {
            const std::int64_t n = t.transitions[i];
            s.out = GapKind(show.transitions[i], n);
            s.tail = s.out == Gap::kThroughBlack ? DarkeningFrames(n) : s.out == Gap::kOverlap ? n : 0;
        }
        s.first = t.HoldStart(static_cast<int>(i)) - s.head;
    }
    return spans;
}

std::string Colour(Rgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

std::string Position(std::int64_t frame) { return std::to_string(frame); }

// MLT keyframes "position=value;...", in order of position.
std::string Keyframes(const std::map<std::int64_t, std::string>& keys)
{
    std::string text;
    for (const auto& [position, value] : keys) text += (text.empty() ? "" : ";") + Position(position) + "=" + value;
    return text;
}

// The look of the tool's captions and titles (compose/caption_painter):
// white Noto Sans CJK Bold with a dark outline 1/14 of the letters' size.
MltService TextFilter(const std::string& text, int size, const std::string& geometry, const char* valign)
{
    MltService f;
    f.properties = {{"mlt_service", "text"},
                    {"argument", text},
                    {"geometry", geometry},
                    {"family", "Noto Sans CJK JP"},
                    {"weight", "700"},
                    {"size", std::to_string(size)},
                    {"fgcolour", "#ffffff"},
                    {"bgcolour", "#00000000"},  // MLT's "#AARRGGBB": no box behind the text
                    {"olcolour", "#101010"},
                    {"outline", std::to_string(std::max(1, size / 14))},
                    {"halign", "center"},
                    {"valign", valign}};
    return f;
}

std::string Rectangle(int x, int y, int w, int h)
{
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h);
}

// A caption as the tool sets it: letters 1/18 of the height, centred in
// 90 % of the width, the baseline max(size / 2, height / 14) above the
// bottom edge. MLT aligns the box of the text's line, which ends 0.4 of the
// size (the descent of Noto Sans CJK and the line's spacing, as Pango sets
// it) and the outline below the baseline.
MltService CaptionFilter(const std::string& text, int width, int height)
{
    const int size = std::max(12, std::min(height / 18, width / 12));
    const int baseline = height - std::max(size / 2, height / 14);
    const int bottom = baseline + (2 * size + 2) / 5 + std::max(1, size / 14);
    return TextFilter(text, size, Rectangle(width / 20, 0, width * 9 / 10, bottom), "bottom");
}

// A title: letters 1/10 of the height, in the middle.
MltService TitleFilter(const std::string& text, int width, int height)
{
    const int size = std::max(12, std::min(height / 10, width / 8));
    return TextFilter(text, size, Rectangle(width / 20, 0, width * 9 / 10, height), "middle");
}

// Where the whole picture lies in the frame when it is `progress` of the
// way through `motion`, as the tool's resampler places it: the crop of the
// picture fitted at MotionSourceSize, zoomed and panned, fills the frame.
std::string MotionRectangle(const Motion& motion, double progress, int width, int height)
{
    int source_width = 0, source_height = 0;
    MotionSourceSize(width, height, source_width, source_height);
    const double zoom = motion.zoom_from + (motion.zoom_to - motion.zoom_from) * progress;
    const double along = 2 * progress - 1;
    const double crop_width = source_width / zoom;
    const double scale = crop_width / width;  // source pixels an output pixel
    const double left = source_width / 2.0 + along * motion.pan_x - crop_width / 2;
    const double top = source_height / 2.0 + along * motion.pan_y - scale * height / 2;
    // To a thousandth of a pixel: far finer than the eye sees, and the
    // project stays readable.
    const auto pixels = [](double value) { return MltNumber(std::round(value * 1000) / 1000); };
    return pixels(-left / scale) + " " + pixels(-top / scale) + " " + pixels(source_width / scale) + " " +
           pixels(source_height / scale) + " 1";
}

// The motion over the slide's frames: the tool's progress at the centre of
// its first and last frame (its motion runs over the whole transitions on
// either side), linear in between.
MltService MotionFilter(const MltShow& show, std::size_t i, const Span& s)
{
    const SlideshowTiming& t = show.timing;
    const int slide = static_cast<int>(i);
    const std::int64_t start = t.HoldStart(slide) - (i > 0 ? t.transitions[i - 1] : 0);
    const std::int64_t end = t.HoldStart(slide) + s.hold + (i + 1 < show.slides.size() ? t.transitions[i] : 0);
    const auto progress = [&](std::int64_t q) {
        return (static_cast<double>(s.first + q - start) + 0.5) / static_cast<double>(std::max<std::int64_t>(1, end - start));
    };
    std::map<std::int64_t, std::string> keys;
    for (const std::int64_t q : {std::int64_t{0}, s.length() - 1})
        keys[q] = MotionRectangle(show.motions[i], progress(q), show.width, show.height);
    MltService f;
    f.properties = {{"mlt_service", "affine"}, {"transition.rect", Keyframes(keys)}, {"transition.distort", "1"}};
    return f;
}

std::string SlideId(std::size_t i) { return "picture" + std::to_string(i + 1); }

MltProducer SlideProducer(const MltShow& show, std::size_t i, const Span& s)
{
    const MltSlide& slide = show.slides[i];
    MltProducer p;
    p.id = SlideId(i);
    p.out = s.length() - 1;
    p.properties = {{"length", std::to_string(s.length())}, {"eof", "pause"}};
    if (slide.picture.empty()) {
        p.properties.insert(p.properties.end(), {{"resource", Colour(show.background)}, {"mlt_service", "color"}});
        p.filters.push_back(TitleFilter(slide.title, show.width, show.height));
    } else {
        // pixbuf: MLT's Qt image reader needs a display, and without one
        // MLT hands the file to other readers in turn.
        p.properties.insert(p.properties.end(), {{"resource", slide.picture}, {"mlt_service", "pixbuf"}});
    }
    if (!slide.caption.empty()) p.filters.push_back(CaptionFilter(slide.caption, show.width, show.height));
    if (!show.motions.empty()) p.filters.push_back(MotionFilter(show, i, s));
    return p;
}

// The transition of an overlapping gap, over its n frames.
MltService GapTransition(const TransitionChoice& choice, std::int64_t n)
{
    MltService t;
    t.in = 0;
    t.out = n - 1;
    t.properties = {{"a_track", "0"}, {"b_track", "1"}};
    if (choice.plugin == nullptr) {
        // A dissolve's frame k mixes (k - in) / (out - in + 1) of the second
        // picture: from one frame before the tractor's first, (k + 1) / (n + 1),
        // the tool's crossfade, which shows neither picture untouched.
        t.in = -1;
        t.properties.push_back({"mlt_service", "luma"});
        return t;
    }
    const std::uint32_t limit = choice.max_frames();
    const std::int64_t b = std::min<std::int64_t>(n, limit);
    t.properties.insert(t.properties.end(),
                        {{"mlt_service", Frei0rService(*choice.plugin)},
                         {"progress", "0=0;" + Position(n) + "=1"},
                         {"frames", MltNumber(static_cast<double>(b) / static_cast<double>(limit))}});
    return t;
}

// The tool's fade through black over its n frames, laid by MLT's affine
// transition over black at the tool's level: 1 - 2p while the first
// picture darkens, 2p - 1 while the second brightens, p = (k + 1) / (n + 1)
// at frame k; linear on either side, so the ends of each side are
// keyframes enough. (MLT's brightness filter dims in YUV, its black a
// limited-range one, and comes out darker than the tool's by several
// levels.)
MltService ThroughBlack(const MltShow& show, std::int64_t n)
{
    const std::string whole = Rectangle(0, 0, show.width, show.height) + " ";
    const auto level = [n](std::int64_t k) {
        return MltNumber(static_cast<double>(std::abs(2 * (k + 1) - (n + 1))) / static_cast<double>(n + 1));
    };
    std::map<std::int64_t, std::string> keys;
    const std::int64_t darkening = DarkeningFrames(n);
    for (const std::int64_t k : {std::int64_t{0}, darkening - 1, darkening, n - 1})
        if (k >= 0) keys[k] = whole + level(k);
    MltService t;
    t.in = 0;
    t.out = n - 1;
    t.properties = {{"a_track", "0"}, {"b_track", "1"}, {"mlt_service", "affine"}, {"rect", Keyframes(keys)}};
    return t;
}

// The fades at the show's ends, f frames from `first`, as the tool mixes
// them: the pictures weigh k / f at frame k of the fade-in (the first frame
// is the background), and the background (k + 1) / f at frame k of the
// fade-out (the last frame is the background). MLT's affine transition
// lays the track of the b side over the a side at the opacity its
// rectangle's keyframes give (a luma mix, whose weights end short of 1,
// would leave a trace of the picture in the last frame); the a track is
// the one underneath whichever is higher.
MltService EndFade(const MltShow& show, std::int64_t first, std::int64_t f, bool in)
{
    const std::string whole = Rectangle(0, 0, show.width, show.height) + " ";
    const double frames = static_cast<double>(f);
    MltService fade;
    fade.in = first;
    fade.out = first + f - 1;
    const std::string keys = "0=" + whole + MltNumber(in ? 0.0 : 1 / frames) + ";" + Position(f - 1) + "=" + whole +
                             MltNumber(in ? (frames - 1) / frames : 1.0);
    fade.properties = {{"a_track", in ? "0" : "1"}, {"b_track", in ? "1" : "0"}, {"mlt_service", "affine"},
                       {"rect", keys}};
    return fade;
}

MltProducer ColourProducer(const std::string& id, Rgb colour, std::int64_t frames)
{
    MltProducer p;
    p.id = id;
    p.out = frames - 1;
    p.properties = {{"length", std::to_string(frames)},
                    {"eof", "pause"},
                    {"resource", Colour(colour)},
                    {"mlt_service", "color"}};
    return p;
}

// The music's producer and its track: the file from its start, cut at the
// show's end, played again with loop, faded out over its last frames.
void AddMusic(const MltShow& show, std::int64_t total, MltDocument& d)
{
    const MltMusic& m = show.music;
    const std::int64_t length = m.frames > 0 ? m.frames : total;
    MltProducer p;
    p.id = "music";
    p.out = length - 1;
    p.properties = {{"resource", m.path}, {"mlt_service", "avformat"}, {"video_index", "-1"}};
    d.elements.push_back(p);

    MltPlaylist track;
    track.id = "music-track";
    for (std::int64_t at = 0; at < total && (at == 0 || m.loop);) {
        const std::int64_t frames = std::min(length, total - at);
        track.entries.push_back({"music", 0, frames - 1});
        at += frames;
    }
    if (m.fade > 0) {
        MltService fade;
        fade.in = total - std::min(m.fade, total);
        fade.out = total - 1;
        fade.properties = {{"mlt_service", "volume"}, {"gain", "1"}, {"end", "0"}};
        track.filters.push_back(fade);
    }
    d.elements.push_back(track);
}

}  // namespace

std::string Frei0rService(const ListedTransition& transition) { return "frei0r.morvex-" + transition.slug; }

MltDocument MltTimeline(const MltShow& show)
{
    MltDocument d;
    d.width = show.width;
    d.height = show.height;
    d.fps = show.fps;
    const std::int64_t total = show.timing.total_frames();
    d.elements.push_back(ColourProducer("background", show.background, total));

    const std::vector<Span> spans = Spans(show);
    for (std::size_t i = 0; i < spans.size(); ++i)
        if (spans[i].length() > 0) d.elements.push_back(SlideProducer(show, i, spans[i]));

    MltPlaylist pictures;
    pictures.id = "pictures";
    bool black = false;  // a black producer is in the document
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Span& s = spans[i];
        const std::int64_t in = s.head, out = s.head + s.hold - 1;
        if (out >= in) pictures.entries.push_back({SlideId(i), in, out});
        if (s.out == Gap::kCut) continue;
        const std::int64_t n = show.timing.transitions[i];
        MltTractor gap;
        gap.id = "transition" + std::to_string(i + 1);
        gap.out = n - 1;
        if (s.out == Gap::kOverlap) {
            gap.tracks = {{SlideId(i), s.head + s.hold, s.length() - 1, ""}, {SlideId(i + 1), 0, n - 1, ""}};
            gap.transitions.push_back(GapTransition(show.transitions[i], n));
        } else {
            // The first picture's darkening frames, then the second's
            // brightening ones, over black.
            if (!black) d.elements.push_back(ColourProducer("black", Rgb{0, 0, 0}, total));
            black = true;
            MltPlaylist frames;
            frames.id = "fade" + std::to_string(i + 1);
            if (s.tail > 0) frames.entries.push_back({SlideId(i), s.head + s.hold, s.length() - 1});
            frames.entries.push_back({SlideId(i + 1), 0, spans[i + 1].head - 1});
            d.elements.push_back(frames);
            gap.tracks = {{"black", 0, n - 1, ""}, {frames.id, 0, n - 1, ""}};
            gap.transitions.push_back(ThroughBlack(show, n));
        }
        d.elements.push_back(gap);
        pictures.entries.push_back({gap.id, 0, n - 1});
    }
    d.elements.push_back(pictures);

    MltTractor top;
    top.id = "show";
    top.out = total - 1;
    top.tracks = {{"background", {}, {}, ""}, {"pictures", {}, {}, ""}};
    const SlideshowTiming& t = show.timing;
    if (t.fade_in > 0) top.transitions.push_back(EndFade(show, 0, t.fade_in, true));
    if (t.fade_out > 0) top.transitions.push_back(EndFade(show, total - t.fade_out, t.fade_out, false));
    if (!show.music.path.empty()) {
        AddMusic(show, total, d);
        top.tracks.push_back({"music-track", {}, {}, "video"});
        MltService mix;
        mix.properties = {{"a_track", "1"}, {"b_track", "2"},   {"mlt_service", "mix"},
                          {"always_active", "1"}, {"sum", "1"}};
        top.transitions.push_back(mix);
    }
    d.elements.push_back(top);
    return d;
}

}  // namespace morvex::render
