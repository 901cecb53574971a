// --export-mlt FILE: the show as an MLT project (mlt_timeline.h) beside a
// folder of its pictures, FILE's name with "-pictures" in place of ".mlt":
// each picture fitted to the video's size as the show paints it, without
// its caption (the project sets the caption as text), as a PNG named after
// its place and its file ("003-beach.png"). The project names them by paths
// relative to itself, so the two can be moved together. Both are written
// under temporary names and appear together when Commit() is called; a
// failure or a signal before that leaves neither.
#ifndef MORVEX_RENDER_MLT_EXPORT_H
#define MORVEX_RENDER_MLT_EXPORT_H

#include <filesystem>
#include <memory>
#include <string>

#include "tools/render/output/atomic_output.h"
#include "tools/render/slideshow/slideshow_options.h"
#include "tools/render/slideshow/slideshow_plan.h"

namespace morvex::render {

// The folder of the pictures of `project` ("show.mlt": "show-pictures").
std::filesystem::path MltPicturesFolder(const std::filesystem::path& project);

class MltExport {
public:
    // Reads, fits and writes every picture and writes the project, all
    // under temporary names. Throws RenderError naming the file and the
    // reason.
    MltExport(const SlideshowOptions& o, const SlideshowPlan& plan);
    ~MltExport();
    MltExport(const MltExport&) = delete;
    MltExport& operator=(const MltExport&) = delete;

    // The pictures' folder into place, then the project. Throws RenderError.
    void Commit();
    // What was written, for the summary line.
    std::string Summary() const;

private:
    std::filesystem::path project_;
    std::unique_ptr<AtomicDirectory> pictures_;
    std::unique_ptr<AtomicFile> file_;
    std::size_t written_ = 0;
};

}  // namespace morvex::render

#endif
