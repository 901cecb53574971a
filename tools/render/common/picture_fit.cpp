/*
 * Matches the text of --fit exactly, in lower case, against the three known fits and refuses the
 * rest, empty text included.
 */
#include "tools/render/common/picture_fit.h"

#include "tools/render/common/render_error.h"

namespace morvex::render {

PictureFit ParsePictureFit(const std::string& text)
{
    if (text == "cover") return PictureFit::kCover;
    if (text == "contain") return PictureFit::kContain;
    if (text == "blur") return PictureFit::kBlur;
    throw UsageError("--fit " + text, "unknown fit (cover, contain or blur)");
}

}  // namespace morvex::render
