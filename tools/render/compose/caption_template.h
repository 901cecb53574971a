// --caption TEMPLATE: a caption per picture from fields of the picture:
// {name} (the file name without its extension), {date} (when it was taken,
// in --date-format), {index} (1, 2, ...) and {count} (the pictures in all);
// {{ and }} are braces, \n breaks the line and \\ is a backslash (in the
// template's own text, not in what the fields bring).
#ifndef MORVEX_RENDER_CAPTION_TEMPLATE_H
#define MORVEX_RENDER_CAPTION_TEMPLATE_H

#include <functional>
#include <string>
#include <vector>

namespace morvex::render {

struct CaptionFields {
    std::string path;                  // the picture's file
    std::function<std::string()> date;  // asked only when the template has {date}
    int index = 0;
    int count = 0;
};

// `text` with \n as a line break and \\ as a backslash, as --title takes
// it; every other backslash stays.
std::string WithLineBreaks(const std::string& text);

class CaptionTemplate {
public:
    // Throws RenderError (empty subject) "{x}: unknown field ..." or on an
    // open brace; the caller names the option or playlist line.
    explicit CaptionTemplate(const std::string& text);

    bool uses_date() const;
    std::string Fill(const CaptionFields& fields) const;

private:
    enum class Part { kText, kName, kDate, kIndex, kCount };
    std::vector<std::pair<Part, std::string>> parts_;
};

}  // namespace morvex::render

#endif
