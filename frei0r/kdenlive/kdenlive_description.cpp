/*
 * Builds the XML text and file name that describe one catalogue transition to Kdenlive.
 * Description writes the header elements from the catalogue row, then has Parameter append the
 * progress and frames elements, whose names and defaults come from the constants the plug-in
 * itself reports. Text from the catalogue and parameter values passes through Escaped once, at the
 * point where it enters the markup, so callers hand over raw text.
 */
#include "frei0r/kdenlive/kdenlive_description.h"

#include <cstdio>

#include "frei0r/parameters.h"
#include "frei0r/plugin_name.h"

namespace morvex::kdenlive {

namespace {

// Text as XML character data or an attribute value in double quotes.
std::string Escaped(const std::string& text)
{
    std::string out;
    // Working one character at a time into a new string keeps the ampersand of a replacement from
    // being escaped again. Apostrophes stay as they are, which double-quoted attributes allow.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string Number(double value)
{
    char text[32];
    // Seventeen significant digits bring any double back exactly, while 1.0 still prints as "1";
    // the longest finite result, 24 characters, fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string Number(unsigned value) { return std::to_string(value); }

struct Attribute {
    const char* name;
    std::string value;
};

std::string Parameter(std::initializer_list<Attribute> attributes, const std::string& label, const std::string& comment)
{
    std::string xml = "    <parameter";
    // Attributes appear in the order given; only their values are escaped, so names must already
    // be valid XML.
    for (const Attribute& a : attributes) xml += std::string(" ") + a.name + "=\"" + Escaped(a.value) + "\"";
    xml += ">\n";
    xml += "        <name>" + Escaped(label) + "</name>\n";
    xml += "        <comment>" + Escaped(comment) + "</comment>\n";
    xml += "    </parameter>\n";
    return xml;
}

}  // namespace

std::string DescriptionFileName(const TransitionListing& entry)
{
    // The slug "wipe" would give "frei0r_morvex-wipe.xml".
    return std::string("frei0r_") + frei0r::PluginName(entry.slug).text + ".xml";
}

std::string Description(const TransitionListing& entry)
{
    const std::string service = frei0r::MltServiceName(entry.slug).text;
    // The cast picks the whole-number overload; this one string then serves as max, factor and the
    // number in the comment, keeping them in step.
    const std::string limit = Number(static_cast<unsigned>(entry.max_frames));
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE kpartgui>\n";
    xml += "<transition tag=\"" + Escaped(service) + "\" id=\"" + Escaped(service) + "\">\n";
    xml += "    <name>" + Escaped(std::string(entry.name) + " (" + entry.slug + ")") + "</name>\n";
    xml += "    <description>" + Escaped(entry.description) + "</description>\n";
    xml += "    <author>morvex</author>\n";
    // The default equals min, the forward course, so the box starts unticked. With n = 5 and b =
    // 4, frames k = 0 to 4 show 0, 1, 2, 3, 3.
    xml += Parameter({{"type", "switch"},
                      {"name", frei0r::kProgressName},
                      {"default", frei0r::kProgressKeyframes},
                      {"min", frei0r::kProgressKeyframes},
                      {"max", frei0r::kReversedProgressKeyframes}},
                     "Reverse",
                     std::string("Unticked, the transition runs over the whole composition, whatever its length: "
                                 "the lower track's picture gives way to the upper one's, frame k of n showing the "
                                 "transition's frame min(b - 1, floor(k / (n - 1) * b + 1e-9)) of its b frames "
                                 "(progress ") +
                         frei0r::kProgressKeyframes + "). Ticked, it runs backwards (" +
                         frei0r::kReversedProgressKeyframes +
                         "), for a composition whose upper clip is the one that ends. Either way the composition's "
                         "last frame is a frame of the transition (b - 1, or 0 ticked), not the other picture "
                         "alone: the clip that goes on shows that once the composition ends.");
    // With a limit of 22, the default 1 is displayed as 22, and a chosen 11 reaches the plug-in as
    // 0.5, which FrameCount turns back into 11.
    xml += Parameter({{"type", "constant"},
                      {"name", frei0r::kFramesName},
                      {"default", Number(frei0r::kDefaultFrames)},
                      {"min", "1"},
                      {"max", limit},
                      {"factor", limit},
                      {"suffix", " frames"}},
                     "Frames",
                     "How many frames of its own the transition walks through, 1 to " + limit + "; " + limit +
                         ", the default, gives all of them, fewer a coarser, stepped look.");
    xml += "</transition>\n";
    return xml;
}

}  // namespace morvex::kdenlive
