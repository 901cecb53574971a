#include "tools/render/slideshow/mlt_export.h"

#include <cctype>
#include <cstdio>

#include "tools/render/common/render_error.h"
#include "tools/render/input/sound_length.h"
#include "tools/render/output/audio_track.h"
#include "tools/render/output/mlt_document.h"
#include "tools/render/output/png_codec.h"
#include "tools/render/slideshow/mlt_timeline.h"
#include "tools/render/terminal/progress_bar.h"

namespace morvex::render {
namespace {

namespace fs = std::filesystem;

// The pictures this tool writes into a project's folder: digits, a dash,
// anything, ".png". Others in the folder are the user's and stay.
bool IsExportedPicture(const std::string& name)
{
    const std::size_t dash = name.find('-');
    if (dash == std::string::npos || dash == 0 || name.size() < dash + 5 || name.compare(name.size() - 4, 4, ".png") != 0)
        return false;
    for (std::size_t i = 0; i < dash; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// A file name's stem as a part of a picture's name that MLT's readers take
// as a plain file: letters (of any script), digits, '-', '_' and '.' kept,
// anything else (spaces, '%', which MLT reads as a numbered sequence, '?',
// ':') a '-'; at most 48 bytes, cut between characters.
std::string NamePart(const std::string& stem)
{
    constexpr std::size_t kLongest = 48;
    std::string part;
    for (std::size_t i = 0; i < stem.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(stem[i]);
        const bool keep = c >= 0x80 || std::isalnum(c) || c == '-' || c == '_' || c == '.';
        if (part.size() >= kLongest && (c & 0xC0) != 0x80) break;
        part += keep ? static_cast<char>(c) : '-';
    }
    return part.empty() ? "picture" : part;
}

// Slide i's picture file name, numbered to sort in the show's order.
std::string PictureName(const Slide& slide, std::size_t i, std::size_t count)
{
    char number[24];
    std::snprintf(number, sizeof number, "%0*zu", count >= 1000 ? static_cast<int>(std::to_string(count).size()) : 3,
                  i + 1);
    std::string part;
    switch (slide.kind) {
    case Slide::Kind::kScene: part = "built-in-scene"; break;
    case Slide::Kind::kPattern: part = "built-in-pattern"; break;
    default: part = NamePart(fs::path(slide.path).stem().string()); break;
    }
    return std::string(number) + "-" + part + ".png";
}

}  // namespace

fs::path MltPicturesFolder(const fs::path& project)
{
    return project.parent_path() / (project.stem().string() + "-pictures");
}

MltExport::MltExport(const SlideshowOptions& o, const SlideshowPlan& plan) : project_(o.export_mlt)
{
    const fs::path folder = MltPicturesFolder(project_);
    // The project names the transitions' frei0r plug-ins, which melt finds
    // on its own path; the library --plugin loads is not in it.
    if (!o.shared.plugin.empty())
        std::fprintf(stderr,
                     "morvex-render: note: %s: the project's transitions are the frei0r plug-ins melt finds "
                     "(frei0r.morvex-SLUG, FREI0R_PATH), not %s\n",
                     project_.string().c_str(), o.shared.plugin.c_str());
    if (o.given.count("caption-style") != 0 && !o.shared.quiet)
        std::fprintf(stderr, "morvex-render: note: %s: the project's captions are in MLT's own style, not --caption-style\n",
                     project_.string().c_str());
    ClearStaleTemporaries(project_.parent_path());
    // Opened first, so that a folder that cannot be written is reported
    // under the project's name.
    file_ = std::make_unique<AtomicFile>(project_);
    std::error_code error;
    if (fs::exists(folder, error) && !fs::is_directory(folder, error))
        throw RenderError(folder.string(), "is a file: the MLT project's pictures go in a folder of that name");
    pictures_ = std::make_unique<AtomicDirectory>(folder, IsExportedPicture);

    // The pictures as the show paints them, but still and without their
    // captions, which the project sets as text.
    const SlideSource& source = *plan.source;
    std::vector<Slide> slides;
    for (std::size_t i = 0; i < source.size(); ++i) {
        slides.push_back(source.slide(i));
        slides.back().caption.reset();
    }
    SlideSource still(slides, SlideLook{o.shared.fit, o.shared.background, "", CaptionStyle{}, o.date_format, false, o.fps});
    still.SetSize(plan.width, plan.height);

    MltShow show;
    show.width = plan.width;
    show.height = plan.height;
    show.fps = o.fps;
    show.background = o.shared.background;
    show.transitions = plan.transitions;
    show.timing = plan.timing;
    std::size_t pictures = 0;
    for (const Slide& s : slides) pictures += s.kind != Slide::Kind::kTitle ? 1 : 0;
    ProgressBar progress(static_cast<std::int64_t>(pictures), "pictures", !o.shared.quiet);
    for (std::size_t i = 0; i < slides.size(); ++i) {
        MltSlide slide;
        slide.caption = source.Caption(i);
        if (slides[i].kind == Slide::Kind::kTitle) {
            slide.title = slides[i].text;
        } else {
            const std::string name = PictureName(slides[i], i, slides.size());
            AtomicFile file(pictures_->staging() / name, folder / name);
            WritePng(still.Picture(i), file.stream(), false, (folder / name).string());
            file.Commit();
            slide.picture = (fs::path(folder.filename()) / name).string();
            ++written_;
            progress.Advance(1);
        }
        show.slides.push_back(slide);
    }
    if (o.pan_zoom) {
        int source_width = 0, source_height = 0;
        MotionSourceSize(plan.width, plan.height, source_width, source_height);
        for (std::size_t i = 0; i < slides.size(); ++i)
            show.motions.push_back(MotionFor(plan.seed, i, source_width, source_height));
    }
    if (!o.audio.empty()) {
        // The music stays where it is: named by its full path, it is found
        // wherever the project goes on this machine.
        show.music.path = fs::absolute(o.audio.front()).lexically_normal().string();
        show.music.frames = SoundFrames(o.audio.front(), o.fps);
        show.music.fade = FramesFor(o.audio_fade.value_or(AudioSettings().fade), o.fps);
        show.music.loop = o.audio_loop;
    }
    const std::string xml = MltXml(MltTimeline(show));
    file_->Write(xml.data(), xml.size());
}

MltExport::~MltExport() = default;

void MltExport::Commit()
{
    pictures_->Commit();
    file_->Commit();
}

std::string MltExport::Summary() const
{
    return "wrote " + project_.string() + "  (MLT project, " + std::to_string(written_) + " pictures in " +
           MltPicturesFolder(project_).string() + "/)";
}

}  // namespace morvex::render
