// A folder given as a PICTURE: the pictures and video clips in it (by the
// extensions of the formats the tool reads; hidden files skipped), in the
// order asked for.
#ifndef MORVEX_RENDER_FOLDER_LISTING_H
#define MORVEX_RENDER_FOLDER_LISTING_H

#include <cstdint>
#include <string>
#include <vector>

namespace morvex::render {

enum class SortOrder {
    kName,    // natural order of the path below the folder: 2.jpg before 10.jpg
    kDate,    // when taken (picture_date.h), then by name
    kNone,    // as the file system lists them
    kRandom,  // shuffled by the seed
};

// "name", "date", "none" or "random". Throws UsageError naming --sort.
SortOrder ParseSortOrder(const std::string& text);

// True when `a` comes before `b` in natural order: runs of digits compare
// by their value (2 before 10), everything else byte by byte, letters
// without regard to case; fully equal names fall back to bytes.
bool NaturalLess(const std::string& a, const std::string& b);

// True for a name the tool reads as a picture (.jpg, .png, .heic, ...).
bool HasPictureExtension(const std::string& name);

// True for a name of a video clip's file: .mp4, .m4v, .mov, .3gp, .mkv,
// .webm, .avi, .mts, .m2ts (what phones and cameras write), in any case.
bool HasClipExtension(const std::string& name);

// The pictures and clips in `folder` (and its subfolders when `recursive`),
// as paths that start with `folder`. Throws RenderError naming the folder when
// it cannot be read or holds no pictures.
std::vector<std::string> ListFolder(const std::string& folder, SortOrder order, bool recursive, std::uint64_t seed);

// The pictures of `paths` sorted by `order` (what ListFolder applies).
void SortPictures(std::vector<std::string>& paths, SortOrder order, std::uint64_t seed);

}  // namespace morvex::render

#endif
