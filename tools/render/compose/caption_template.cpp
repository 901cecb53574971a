/*
 * Parses a caption template once into an ordered list of parts, literal text or fields, which is
 * then filled for each picture. The constructor does the checking and resolves the backslash
 * escapes, so Fill only appends, and a backslash in a file name or date stays as it is.
 */
#include "tools/render/compose/caption_template.h"

#include <filesystem>

#include "tools/render/common/render_error.h"

namespace morvex::render {

std::string WithLineBreaks(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both characters of a pair are consumed together, so two backslashes and an n give one
        // backslash and an n, not a line break. A backslash at the very end stays.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            out.push_back(text[++i] == 'n' ? '\n' : '\\');
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

CaptionTemplate::CaptionTemplate(const std::string& text)
{
    std::string literal;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Doubled braces are tested before fields: {{name}} comes out as the text {name}.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            literal.push_back(c);
            ++i;
            continue;
        }
        if (c == '}') throw RenderError("", "a } without its { (write }} for a brace)");
        if (c != '{') {
            literal.push_back(c);
            continue;
        }
        const std::size_t close = text.find('}', i);
        if (close == std::string::npos) throw RenderError("", "a { without its } (write {{ for a brace)");
        const std::string field = text.substr(i + 1, close - i - 1);
        Part part;
        if (field == "name")
            part = Part::kName;
        else if (field == "date")
            part = Part::kDate;
        else if (field == "index")
            part = Part::kIndex;
        else if (field == "count")
            part = Part::kCount;
        else
            throw RenderError("{" + field + "}", "unknown field ({name}, {date}, {index} or {count})");
        // The text gathered so far goes in ahead of the field to keep the order: {index}/{count}
        // becomes index, "/" and count.
        if (!literal.empty()) parts_.emplace_back(Part::kText, WithLineBreaks(literal));
        literal.clear();
        parts_.emplace_back(part, "");
        i = close;
    }
    if (!literal.empty()) parts_.emplace_back(Part::kText, WithLineBreaks(literal));
}

bool CaptionTemplate::uses_date() const
{
    for (const auto& p : parts_)
        if (p.first == Part::kDate) return true;
    return false;
}

std::string CaptionTemplate::Fill(const CaptionFields& fields) const
{
    std::string out;
    for (const auto& [part, text] : parts_) {
        switch (part) {
        case Part::kText: out += text; break;
        // Only the last extension goes: a.b.jpg gives a.b.
        case Part::kName: out += std::filesystem::path(fields.path).stem().string(); break;
        // Calling an empty std::function would throw, so a missing date adds nothing.
        case Part::kDate: out += fields.date ? fields.date() : ""; break;
        case Part::kIndex: out += std::to_string(fields.index); break;
        case Part::kCount: out += std::to_string(fields.count); break;
        }
    }
    return out;
}

}  // namespace morvex::render
