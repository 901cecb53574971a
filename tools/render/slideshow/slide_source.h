// The pictures of a show as the painter gets them: each file read, fitted
// to the video's size (cover, contain or on its own blur), its caption
// drawn on it; title cards and the built-in pictures made in their places;
// a video clip's first frame as its picture, and its frames as it plays.
#ifndef MORVEX_RENDER_SLIDE_SOURCE_H
#define MORVEX_RENDER_SLIDE_SOURCE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/render/common/caption_style.h"
#include "tools/render/common/frame_rate.h"
#include "tools/render/compose/caption_template.h"
#include "tools/render/compose/framed_view.h"
#include "tools/render/compose/pan_zoom.h"
#include "tools/render/input/packed_picture.h"
#include "tools/render/input/picture_input.h"
#include "tools/render/common/picture_fit.h"
#include "tools/render/common/rgb.h"
#include "tools/render/input/slide_list.h"

namespace morvex::render {

class CaptionPainter;
class ClipDecoder;

struct SlideLook {
    PictureFit fit = PictureFit::kCover;
    Rgb background;
    std::string caption;      // the template for every picture; empty: none
    CaptionStyle caption_style;  // --caption-style, over the defaults
    std::string date_format;  // for {date}
    bool moving = false;      // --pan-zoom: pictures fitted larger, to move in (pan_zoom.h)
    FrameRate fps;            // the video's: clips play at it
};

class SlideSource {
public:
    // Throws RenderError naming a playlist line whose caption is not a
    // template or whose style names a font there is not (UsageError for
    // --caption-style's).
    SlideSource(std::vector<Slide> slides, const SlideLook& look);
    ~SlideSource();
    SlideSource(const SlideSource&) = delete;
    SlideSource& operator=(const SlideSource&) = delete;

    std::size_t size() const { return slides_.size(); }
    const Slide& slide(std::size_t i) const { return slides_[i]; }
    // What the dry run names slide i by.
    std::string Name(std::size_t i) const;
    // Slide i's caption, filled in; empty: none.
    std::string Caption(std::size_t i) const;
    // How slide i's caption (a title card's text) looks.
    const CaptionStyle& Style(std::size_t i) const { return styles_[i]; }
    // The slides counted as {count} counts them, the clips and the title
    // card apart: "25 pictures", "23 pictures, 2 clips and a title card".
    std::string CountText() const;

    // The video's size, and the file and clip slides' upright sizes in
    // order, before Picture(): they place the framed pictures' views.
    void SetSize(int width, int height, const std::vector<PictureHeader>& files = {});
    // A note on standard error for each caption or title too long for the
    // frame, which is cut (after SetSize).
    void NoteCutText() const;

    // Whether slide i moves: every slide but a clip with --pan-zoom, a
    // picture its playlist line pans (pan=) in any show.
    bool Moves(std::size_t i) const;
    // Slide i's motion, when it moves: its framing's (pan=, focus=), else
    // drawn from `seed` (pan_zoom.h). In the pixels of Picture(i).
    Motion MotionOf(std::size_t i, std::uint64_t seed) const;
    // Whether slide i's caption is drawn on each of its frames (a framed
    // picture that moves: its copy is no frame of the video) rather than on
    // the picture (DrawCaption).
    bool CaptionOnFrames(std::size_t i) const;
    // Slide i's caption drawn on a frame of the video's size.
    void DrawCaption(std::size_t i, PackedPicture& frame) const;

    // Slide i, ready to paint: at the video's size, or when it moves at the
    // size its motion is cut from (top-down); a clip's first frame, at the
    // video's size (clips do not move). Throws RenderError.
    PackedPicture Picture(std::size_t i);

    // Clip i played for `frames` output frames: each distinct frame handed
    // to `shot` with the output frames it lasts (a slower clip's frames
    // last several), in order; past the clip's end its last frame stays.
    // Returns the last frame, which the transition out of the clip shows.
    // Throws RenderError.
    using ClipShot = std::function<void(std::shared_ptr<const PackedPicture> frame, std::int64_t frames)>;
    std::shared_ptr<const PackedPicture> PlayClip(std::size_t i, std::int64_t frames, const ClipShot& shot);

private:
    std::vector<Slide> slides_;
    SlideLook look_;
    std::vector<std::optional<CaptionTemplate>> captions_;
    std::vector<CaptionStyle> styles_;
    int pictures_ = 0;              // file and built-in slides, for {count}
    std::vector<int> index_;        // each slide's {index}
    std::unique_ptr<CaptionPainter> painter_;
    int width_ = 0;            // the video's
    int height_ = 0;
    int moving_width_ = 0;     // of a picture a drawn motion moves in
    int moving_height_ = 0;
    std::vector<FramedViews> views_;    // each framed slide's; empty for the rest
    std::vector<FramedCanvas> canvases_;  // each framed slide's that moves
};

}  // namespace morvex::render

#endif
