/*
 * Collects the picture and clip paths of a folder and puts them in a chosen order. ListFolder
 * walks the directory, filters entries by name and type, and hands the result to SortPictures,
 * which can also be called alone. Name order, the starting point of the shuffle and ties between
 * dates all rest on NaturalLess, so a change there shifts all three.
 */
#include "tools/render/input/folder_listing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "tools/render/common/render_error.h"
#include "tools/render/input/picture_date.h"
#include "tools/render/input/seeded_sequence.h"

namespace morvex::render {
namespace {

namespace fs = std::filesystem;

// Extensions are lowered before the search, so entries here must be lower case and keep their dot.
constexpr const char* kExtensions[] = {".jpg", ".jpeg", ".jpe", ".png", ".bmp", ".dib", ".tif", ".tiff",
                                       ".webp", ".gif", ".heic", ".heif", ".avif"};
constexpr const char* kClipExtensions[] = {".mp4", ".m4v", ".mov", ".3gp", ".mkv", ".webm", ".avi", ".mts", ".m2ts"};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    // std::tolower is undefined for negative values other than EOF, and bytes above 127 can be
    // negative in a plain char, hence the cast through unsigned char.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// <0, 0, >0 as a is before, level with or after b in natural order.
int NaturalCompare(const std::string& a, const std::string& b)
{
    // The two positions advance separately, since equal numbers may take a different number of
    // characters, as 007 and 7 do.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Compare the runs by value: skip leading zeros, then the longer
            // run is the larger number, else digit by digit.
            std::size_t i0 = i, j0 = j;
            while (i0 < a.size() && a[i0] == '0') ++i0;
            while (j0 < b.size() && b[j0] == '0') ++j0;
            std::size_t i1 = i0, j1 = j0;
            while (i1 < a.size() && IsDigit(a[i1])) ++i1;
            while (j1 < b.size() && IsDigit(b[j1])) ++j1;
            // With leading zeros gone, "img2" against "img10" compares run lengths 1 and 2, so
            // img2 comes first. No run is converted to an integer, so long ones cannot overflow.
            if (i1 - i0 != j1 - j0) return i1 - i0 < j1 - j0 ? -1 : 1;
            for (std::size_t k = 0; k < i1 - i0; ++k)
                if (a[i0 + k] != b[j0 + k]) return a[i0 + k] < b[j0 + k] ? -1 : 1;
            // Equal values: go on behind both runs, zeros included. "a01b" and "a1c" are thus
            // decided by b against c.
            i = i1;
            j = j1;
            continue;
        }
        const char x = Lower(a[i]), y = Lower(b[j]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
        ++i;
        ++j;
    }
    // One name ran out first; the one with characters left sorts later, so "a" precedes "a1".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

SortOrder ParseSortOrder(const std::string& text)
{
    if (text == "name") return SortOrder::kName;
    if (text == "date") return SortOrder::kDate;
    if (text == "none") return SortOrder::kNone;
    if (text == "random") return SortOrder::kRandom;
    throw UsageError("--sort " + text, "unknown order (name, date, none or random)");
}

bool NaturalLess(const std::string& a, const std::string& b)
{
    const int c = NaturalCompare(a, b);
    // "a01" and "a1", or "A" and "a", are level in natural order; the byte comparison separates
    // them, so only identical strings tie and sorting gives one fixed result.
    return c != 0 ? c < 0 : a < b;
}

namespace {

template <std::size_t N>
bool HasExtension(const std::string& name, const char* const (&extensions)[N])
{
    // Only the part from the last dot counts: "trip.png.JPG" gives ".jpg". A name without a dot
    // never matches.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(), Lower);
    return std::find(std::begin(extensions), std::end(extensions), extension) != std::end(extensions);
}

}  // namespace

bool HasPictureExtension(const std::string& name)
{
    return HasExtension(name, kExtensions);
}

bool HasClipExtension(const std::string& name)
{
    return HasExtension(name, kClipExtensions);
}

void SortPictures(std::vector<std::string>& paths, SortOrder order, std::uint64_t seed)
{
    switch (order) {
    case SortOrder::kNone: break;
    case SortOrder::kName: std::sort(paths.begin(), paths.end(), NaturalLess); break;
    case SortOrder::kRandom: {
        // From one order, whatever the file system's, so the seed decides alone.
        std::sort(paths.begin(), paths.end(), NaturalLess);
        SeededSequence sequence(seed);
        sequence.Shuffle(paths);
        break;
    }
    case SortOrder::kDate: {
        std::vector<std::pair<PictureDate, std::string>> dated;
        // Dates are read once per path, up front, because reading one opens files and a comparator
        // would repeat it many times. std::move is only a cast here, so DateOfPicture still sees
        // the full path whichever argument is evaluated first; the string is moved when the pair
        // is built.
        for (std::string& p : paths) dated.emplace_back(DateOfPicture(p), std::move(p));
        std::sort(dated.begin(), dated.end(), [](const auto& x, const auto& y) {
            if (!(x.first == y.first)) return x.first < y.first;
            return NaturalLess(x.second, y.second);
        });
        for (std::size_t i = 0; i < paths.size(); ++i) paths[i] = std::move(dated[i].second);
        break;
    }
    }
}

std::vector<std::string> ListFolder(const std::string& folder, SortOrder order, bool recursive, std::uint64_t seed)
{
    std::vector<std::string> paths;
    std::error_code error;
    const auto take = [&](const fs::directory_entry& entry) {
        const std::string name = entry.path().filename().string();
        std::error_code ignored;
        // The type query has an error code of its own, so an entry whose type cannot be read is
        // left out without ending the walk.
        if (!name.empty() && name[0] != '.' && entry.is_regular_file(ignored) &&
            (HasPictureExtension(name) || HasClipExtension(name)))
            paths.push_back(entry.path().string());
    };
    if (recursive) {
        fs::recursive_directory_iterator it(folder, fs::directory_options::none, error), end;
        // A failed step sets `error` and ends the loop, so one unreadable subfolder fails the
        // whole listing below instead of returning part of it.
        for (; !error && it != end; it.increment(error)) {
            // Hidden folders are skipped with what they hold.
            const std::string name = it->path().filename().string();
            std::error_code ignored;
            if (!name.empty() && name[0] == '.' && it->is_directory(ignored)) {
                // This cancels the descent that the next increment would make, so it must come
                // before `continue` reaches that increment.
                it.disable_recursion_pending();
                continue;
            }
            take(*it);
        }
    } else {
        fs::directory_iterator it(folder, error), end;
        for (; !error && it != end; it.increment(error)) take(*it);
    }
    if (error) throw RenderError(folder, "cannot read the folder: " + error.message());
    if (paths.empty())
        throw RenderError(folder, recursive ? "no pictures in the folder or its subfolders"
                                            : "no pictures in the folder (-r reads its subfolders too)");
    SortPictures(paths, order, seed);
    return paths;
}

}  // namespace morvex::render
