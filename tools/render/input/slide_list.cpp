/*
 * Turns what the user names (pictures, folders, playlists) into one flat run of slides, in the
 * order given. Inputs that are not playlists become slides with a path and nothing else set here,
 * while a playlist is read line by line, each line split into words and then into a picture name
 * and its fields. Both routes expand a folder the same way, so a single entry can yield several
 * slides. Files are checked for read access at most, and their contents are not looked at.
 * Problems surface as RenderError, and those found within a playlist line carry the playlist's
 * path and line number.
 */
#include "tools/render/input/slide_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "tools/render/common/caption_style.h"
#include "tools/render/common/option_values.h"
#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

const std::string kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Follows symbolic links, so a link to a folder counts as one. A path that cannot be examined
// gives false, which leaves Pictures to report why it cannot be opened.
bool IsFolder(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The words of a line: runs of non-blanks, or double-quoted text (which
// may follow "key=" within a word). Throws RenderError on an open quote.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        // Quotes switch blanks from separators to text without ending the word: caption="two
        // words" becomes the one word caption=two words, and "" alone still yields an empty word.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            if (line[i] != '"') {
                word.push_back(line[i++]);
                continue;
            }
            ++i;
            while (i < line.size() && line[i] != '"') {
                // Inside quotes a backslash escapes only a quote or another backslash; before
                // anything else it stays in the text. Outside quotes it is an ordinary character.
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
                word.push_back(line[i++]);
            }
            if (i >= line.size()) throw RenderError("", "a quote is not closed");
            ++i;
        }
        words.push_back(word);
    }
    return words;
}

double Seconds(const std::string& field, const std::string& value)
{
    return ParseSeconds(field + "=" + value, value);
}

// The pictures `path` stands for: a folder's, or itself once it is readable.
std::vector<std::string> Pictures(const std::string& path, const ListSettings& settings)
{
    if (IsFolder(path)) return ListFolder(path, settings.order, settings.recursive, settings.seed);
    if (access(path.c_str(), R_OK) != 0) throw RenderError(path, "cannot open: " + ErrnoText(errno));
    return {path};
}

// Needs a line with at least one non-blank character, since the first word is taken unchecked.
// `listed` is left to the caller, which knows whether the path is a folder.
Slide ParseLine(const std::string& line, const std::string& folder, const std::string& origin)
{
    const std::vector<std::string> words = Words(line);
    Slide slide;
    slide.origin = origin;
    slide.path = words[0];
    if (slide.path.empty()) throw RenderError("", "an empty picture name");
    // Relative names are taken from the playlist's folder, not from the working directory.
    if (slide.path[0] != '/' && !folder.empty()) slide.path = folder + "/" + slide.path;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        // The first equals sign splits the word, so a value may hold more: caption=a=b gives the
        // key caption and the value a=b.
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos)
            throw RenderError(word, "not a field (hold=, transition=, duration=, caption=, caption-style=, pan= or focus=; "
                                    "a name with spaces in quotes)");
        const std::string key = word.substr(0, equals), value = word.substr(equals + 1);
        // Tests whether the field is set, not its text, so an empty caption= also counts as given.
        const auto once = [&](bool given) {
            if (given) throw RenderError(key + "=", "given twice");
        };
        if (key == "hold") {
            once(slide.hold.has_value());
            slide.hold = Seconds(key, value);
        } else if (key == "duration") {
            once(slide.duration.has_value());
            slide.duration = Seconds(key, value);
        } else if (key == "transition") {
            once(slide.transition.has_value());
            if (value.empty()) throw RenderError("transition=", "needs a name");
            slide.transition = value;
        } else if (key == "caption") {
            once(slide.caption.has_value());
            slide.caption = value;
        } else if (key == "caption-style") {
            once(slide.caption_style.has_value());
            // Applied to a throwaway style so that a bad value is reported with this line's
            // number; the slide keeps the text itself.
            CaptionStyle checked;
            ApplyCaptionStyle(value, checked, "caption-style=");
            slide.caption_style = value;
        } else if (key == "pan") {
            once(slide.framing.pans());
            ParsePan(word, value, slide.framing);
        } else if (key == "focus") {
            once(slide.framing.focus.has_value());
            ParseFocus(word, value, slide.framing);
        } else {
            throw RenderError(key + "=", "unknown field (hold, transition, duration, caption, caption-style, pan or focus)");
        }
        // Checked after every field, so the pair is refused in either order.
        if (slide.framing.pans() && slide.framing.focus)
            throw RenderError("pan= and focus=", "give one of them: a motion of its own, or a point to keep to");
    }
    return slide;
}

}  // namespace

std::vector<Slide> ReadPlaylist(const std::string& path, const ListSettings& settings)
{
    if (IsFolder(path)) throw RenderError(path, "is a folder, not a playlist");
    std::ifstream in(path);
    if (!in) throw RenderError(path, "cannot open: " + ErrnoText(errno));
    const std::size_t slash = path.rfind('/');
    // lists/trip.txt gives lists, /trip.txt gives /, and a bare trip.txt gives an empty folder,
    // which leaves its names as written.
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
    std::vector<Slide> slides;
    std::string line;
    // Skipped lines are counted too, so the number in a message matches what an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        // getline leaves the carriage return of a CRLF ending, which would otherwise stick to the
        // line's last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Windows editors start UTF-8 files with a byte-order mark.
        if (number == 1 && line.rfind(kUtf8ByteOrderMark, 0) == 0) line.erase(0, kUtf8ByteOrderMark.size());
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        const std::string origin = path + ":" + std::to_string(number);
        Slide slide;
        std::vector<std::string> pictures;
        try {
            slide = ParseLine(line, folder, origin);
            pictures = Pictures(slide.path, settings);
        } catch (const RenderError& e) {
            throw RenderError(origin, e.what());
        }
        const bool listed = IsFolder(slide.path);
        // Every picture of a folder gets a copy of the line's fields: a folder of three with
        // hold=5 makes three slides, each held for 5.
        for (std::string& picture : pictures) {
            slides.push_back(slide);
            slides.back().path = std::move(picture);
            slides.back().listed = listed;
        }
    }
    // The loop ends alike at the end of the file and on a read error; only the latter sets bad().
    if (in.bad()) throw RenderError(path, "cannot read: " + ErrnoText(errno));
    if (slides.empty()) throw RenderError(path, "the playlist names no pictures");
    return slides;
}

std::vector<Slide> ExpandInputs(const std::vector<InputItem>& items, const ListSettings& settings)
{
    std::vector<Slide> slides;
    for (const InputItem& item : items) {
        if (item.playlist) {
            std::vector<Slide> listed = ReadPlaylist(item.path, settings);
            slides.insert(slides.end(), listed.begin(), listed.end());
            continue;
        }
        const bool listed = IsFolder(item.path);
        for (std::string& picture : Pictures(item.path, settings)) {
            slides.emplace_back();
            slides.back().path = std::move(picture);
            slides.back().listed = listed;
        }
    }
    return slides;
}

}  // namespace morvex::render
