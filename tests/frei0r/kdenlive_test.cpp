// Kdenlive's descriptions of the plug-ins, checked without Kdenlive:
// - each read by the rules of Kdenlive's own loader
//   (TransitionsRepository::parseCustomAssetFile in
//   src/transitions/transitionsrepository.cpp, parseInfoFromXml in
//   src/assets/abstractassetsrepository.ipp, the parameters as
//   AssetParameterModel reads them in src/assets/model/assetparametermodel.cpp:
//   paramTypeFromStr, parseAttribute, factors) and against the plug-in
//   it describes;
// - its structure held against Kdenlive's own descriptions (kdenlive-data):
//   the same document type and root, and only elements and attributes
//   Kdenlive's descriptions use;
// - a project as Kdenlive writes it, a composition of each plug-in between
//   two tracks with the descriptions' parameters, rendered by melt: every
//   frame is the engine's.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/catalogue/transition_list.h"
#include "frei0r/frei0r_host.h"
#include "frei0r/host_programs.h"
#include "frei0r/timeline_frames.h"

namespace {

using morvex_test::RunProgram;
using morvex_test::ScratchFolder;

// ---- Reading XML as Kdenlive's QDom code does.

struct XmlFile {
    xmlDocPtr doc = nullptr;
    explicit XmlFile(const std::filesystem::path& path)
        : doc(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING))
    {
    }
    ~XmlFile()
    {
        if (doc != nullptr) xmlFreeDoc(doc);
    }
    XmlFile(const XmlFile&) = delete;
    XmlFile& operator=(const XmlFile&) = delete;
    xmlNodePtr Root() const { return doc != nullptr ? xmlDocGetRootElement(doc) : nullptr; }
    std::string DocumentType() const
    {
        return doc != nullptr && doc->intSubset != nullptr ? reinterpret_cast<const char*>(doc->intSubset->name) : "";
    }
};

std::string NameOf(xmlNodePtr node) { return reinterpret_cast<const char*>(node->name); }

bool HasAttribute(xmlNodePtr node, const char* name)
{
    return xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

std::string Attribute(xmlNodePtr node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) return "";
    std::string text = reinterpret_cast<const char*>(value);
    xmlFree(value);
    return text;
}

std::set<std::string> AttributeNames(xmlNodePtr node)
{
    std::set<std::string> names;
    for (xmlAttrPtr a = node->properties; a != nullptr; a = a->next) names.insert(reinterpret_cast<const char*>(a->name));
    return names;
}

std::vector<xmlNodePtr> ChildElements(xmlNodePtr node, const std::string& name = "")
{
    std::vector<xmlNodePtr> children;
    for (xmlNodePtr c = node->children; c != nullptr; c = c->next)
        if (c->type == XML_ELEMENT_NODE && (name.empty() || NameOf(c) == name)) children.push_back(c);
    return children;
}

// Every element of the tree called `name`, in document order (QDom's
// elementsByTagName, which the loader and the parameter model use).
void ElementsByTagName(xmlNodePtr node, const std::string& name, std::vector<xmlNodePtr>* found)
{
    for (xmlNodePtr c : ChildElements(node)) {
        if (NameOf(c) == name) found->push_back(c);
        ElementsByTagName(c, name, found);
    }
}

std::string Text(xmlNodePtr node)
{
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// A number the way Kdenlive reads one (QString::toDouble, C locale): the
// whole text, or not a number.
bool ParseNumber(const std::string& text, double* value)
{
    if (text.empty()) return false;
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(*value);
}

// ---- What Kdenlive's own descriptions are made of.

// Kdenlive's descriptions of its transitions and effects (kdenlive-data):
// the root and document type of its frei0r transitions, and every element
// and attribute its parameters use.
struct KdenliveVocabulary {
    std::string document_type;
    std::string root;
    std::set<std::string> root_attributes;
    std::set<std::string> root_children;
    std::set<std::string> parameter_attributes;
    std::set<std::string> parameter_children;
    std::set<std::string> parameter_types;
};

KdenliveVocabulary ReadKdenliveVocabulary()
{
    KdenliveVocabulary v;
    const std::filesystem::path data = MORVEX_KDENLIVE_DATA_DIR;
    for (const char* folder : {"transitions", "effects"}) {
        for (const auto& file : std::filesystem::directory_iterator(data / folder)) {
            if (file.path().extension() != ".xml") continue;
            const XmlFile xml(file.path());
            if (xml.Root() == nullptr) continue;
            const std::string name = file.path().filename().string();
            if (std::string(folder) == "transitions" && name.rfind("frei0r_", 0) == 0) {
                v.document_type = xml.DocumentType();
                v.root = NameOf(xml.Root());
                for (const std::string& a : AttributeNames(xml.Root())) v.root_attributes.insert(a);
                for (xmlNodePtr c : ChildElements(xml.Root())) v.root_children.insert(NameOf(c));
            }
            std::vector<xmlNodePtr> parameters;
            ElementsByTagName(xml.Root(), "parameter", &parameters);
            for (xmlNodePtr p : parameters) {
                for (const std::string& a : AttributeNames(p)) v.parameter_attributes.insert(a);
                for (xmlNodePtr c : ChildElements(p)) v.parameter_children.insert(NameOf(c));
                v.parameter_types.insert(Attribute(p, "type"));
            }
        }
    }
    return v;
}

// ---- The descriptions.

std::filesystem::path DescriptionPath(int index)
{
    return std::filesystem::path(MORVEX_KDENLIVE_DESCRIPTIONS_DIR) /
           (std::string("frei0r_morvex-") + morvex::kTransitionList[index].slug + ".xml");
}

std::string ServiceName(int index) { return std::string("frei0r.morvex-") + morvex::kTransitionList[index].slug; }

// A parameter of a description, its attributes as Kdenlive reads them.
struct DescribedParameter {
    std::string type, name, default_value, min, max, factor, decimals;
};

std::map<std::string, DescribedParameter> DescribedParameters(const XmlFile& xml)
{
    std::map<std::string, DescribedParameter> parameters;
    std::vector<xmlNodePtr> nodes;
    ElementsByTagName(xml.Root(), "parameter", &nodes);
    for (xmlNodePtr p : nodes) {
        const DescribedParameter d{Attribute(p, "type"), Attribute(p, "name"),   Attribute(p, "default"),
                                   Attribute(p, "min"),  Attribute(p, "max"),    Attribute(p, "factor"),
                                   Attribute(p, "decimals")};
        parameters[d.name] = d;
    }
    return parameters;
}

// Kdenlive's plain numbers (AssetParameterModel::paramTypeFromStr), and its
// switch: a check box whose two values, min (unticked) and max (ticked), are
// passed on as they are.
bool PlainNumber(const std::string& type) { return type == "constant" || type == "double" || type == "float"; }
bool Switch(const std::string& type) { return type == "switch"; }

// An MLT keyframe string "position=value;...": each keyframe's position as
// written and its value; empty if a keyframe is not of that form.
struct Keyframe {
    std::string position;
    double value;
    bool operator==(const Keyframe& other) const { return position == other.position && value == other.value; }
};
std::vector<Keyframe> ParsedKeyframes(const std::string& keyframes)
{
    std::vector<Keyframe> parsed;
    std::size_t from = 0;
    while (from <= keyframes.size()) {
        const std::size_t end = std::min(keyframes.find(';', from), keyframes.size());
        const std::string key = keyframes.substr(from, end - from);
        const std::size_t equals = key.find('=');
        double value = 0;
        if (equals == std::string::npos || equals == 0 || !ParseNumber(key.substr(equals + 1), &value)) return {};
        parsed.push_back({key.substr(0, equals), value});
        from = end + 1;
    }
    return parsed;
}

// The MLT services melt lists as transitions.
std::string MeltTransitions(const ScratchFolder& folder)
{
    EXPECT_EQ(RunProgram({"melt", "-query", "transitions"}, folder.path / "query.out", folder.path / "query.err"), 0)
        << morvex_test::ReadText(folder.path / "query.err");
    return morvex_test::ReadText(folder.path / "query.out");
}

TEST(Kdenlive, DescriptionsAreReadAsKdenliveReadsThem)
{
    ScratchFolder folder("kdenlive-descriptions");
    setenv("FREI0R_PATH", MORVEX_FREI0R_DIR, 1);
    const std::string services = MeltTransitions(folder);
    const KdenliveVocabulary kdenlive = ReadKdenliveVocabulary();
    ASSERT_EQ(kdenlive.root, "transition") << "no frei0r transition among Kdenlive's own in " << MORVEX_KDENLIVE_DATA_DIR;

    std::set<std::string> files;
    for (const auto& file : std::filesystem::directory_iterator(MORVEX_KDENLIVE_DESCRIPTIONS_DIR))
        files.insert(file.path().filename().string());
    EXPECT_EQ(files.size(), static_cast<std::size_t>(morvex::kTransitionCount)) << "one description per transition";

    for (int i = 0; i < morvex::kTransitionCount; ++i) {
        const morvex::TransitionListing& entry = morvex::kTransitionList[i];
        SCOPED_TRACE(DescriptionPath(i).string());
        const XmlFile xml(DescriptionPath(i));
        ASSERT_NE(xml.Root(), nullptr) << "not well-formed XML";

        // Structure: what Kdenlive's own frei0r transitions are made of.
        EXPECT_EQ(xml.DocumentType(), kdenlive.document_type);
        EXPECT_EQ(NameOf(xml.Root()), kdenlive.root);
        for (const std::string& a : AttributeNames(xml.Root()))
            EXPECT_EQ(kdenlive.root_attributes.count(a), 1u) << "root attribute " << a;
        for (xmlNodePtr c : ChildElements(xml.Root()))
            EXPECT_EQ(kdenlive.root_children.count(NameOf(c)), 1u) << "element " << NameOf(c);
        std::vector<xmlNodePtr> parameter_nodes;
        ElementsByTagName(xml.Root(), "parameter", &parameter_nodes);
        for (xmlNodePtr p : parameter_nodes) {
            for (const std::string& a : AttributeNames(p))
                EXPECT_EQ(kdenlive.parameter_attributes.count(a), 1u) << "parameter attribute " << a;
            for (xmlNodePtr c : ChildElements(p))
                EXPECT_EQ(kdenlive.parameter_children.count(NameOf(c)), 1u) << "parameter element " << NameOf(c);
            EXPECT_EQ(kdenlive.parameter_types.count(Attribute(p, "type")), 1u) << "parameter type " << Attribute(p, "type");
        }

        // The loader: one transition whose tag MLT lists (else the file is
        // dropped), the id Kdenlive's frei0r descriptions give (the tag),
        // no version above the plug-in's (none), listed as a composition
        // (no type), and a name and description of its own.
        std::vector<xmlNodePtr> transitions;
        if (NameOf(xml.Root()) == "transition") transitions.push_back(xml.Root());
        ElementsByTagName(xml.Root(), "transition", &transitions);
        EXPECT_EQ(transitions.size(), 1u);
        const std::string tag = Attribute(xml.Root(), "tag");
        EXPECT_NE(services.find("  - " + tag + "\n"), std::string::npos) << tag << " is not an MLT transition";
        EXPECT_EQ(tag, ServiceName(i));
        EXPECT_EQ(Attribute(xml.Root(), "id"), tag);
        EXPECT_FALSE(HasAttribute(xml.Root(), "version"));
        EXPECT_FALSE(HasAttribute(xml.Root(), "type"));
        ASSERT_EQ(ChildElements(xml.Root(), "name").size(), 1u);
        ASSERT_EQ(ChildElements(xml.Root(), "description").size(), 1u);
        EXPECT_EQ(Text(ChildElements(xml.Root(), "name")[0]), std::string(entry.name) + " (" + entry.slug + ")");

        // Against the plug-in: its description, and its parameters, each
        // by name (MLT's frei0r module takes a parameter's index or name).
        morvex_test::Frei0rPlugin plugin;
        std::string error;
        ASSERT_TRUE(plugin.Open(std::string(MORVEX_FREI0R_DIR) + "/morvex-" + entry.slug + ".so", &error)) << error;
        f0r_plugin_info_t info{};
        plugin.get_plugin_info(&info);
        EXPECT_EQ(Text(ChildElements(xml.Root(), "description")[0]), info.explanation);
        const std::map<std::string, DescribedParameter> described = DescribedParameters(xml);
        ASSERT_EQ(described.size(), static_cast<std::size_t>(info.num_params));
        f0r_instance_t instance = plugin.construct(16, 16);
        ASSERT_NE(instance, nullptr);
        std::map<std::string, double> plugin_defaults;
        for (int p = 0; p < info.num_params; ++p) {
            f0r_param_info_t param{};
            plugin.get_param_info(&param, p);
            EXPECT_EQ(described.count(param.name), 1u) << "parameter " << param.name << " not described";
            plugin.get_param_value(instance, &plugin_defaults[param.name], p);
        }
        plugin.destruct(instance);

        // Each parameter as AssetParameterModel reads it. A switch's values
        // are keyframe strings of values from 0 to 1, the default unticked.
        // Any other's displayed range (min, max) over the factor lies within
        // the plug-in's 0 to 1, and so does its default, in the plug-in's
        // units and one number: Kdenlive 22.12 (Debian 12's) reads the
        // default of a keyframed kind too as one number, so keyframes there
        // would become the single keyframe "0=0" on every new composition.
        for (const auto& [name, d] : described) {
            SCOPED_TRACE(name);
            if (Switch(d.type)) {
                for (const std::string* keyframes : {&d.min, &d.max}) {
                    const std::vector<Keyframe> parsed = ParsedKeyframes(*keyframes);
                    EXPECT_FALSE(parsed.empty()) << *keyframes;
                    for (const Keyframe& k : parsed) EXPECT_TRUE(k.value >= 0.0 && k.value <= 1.0) << *keyframes;
                }
                EXPECT_EQ(d.default_value, d.min);
                continue;
            }
            double min = 0, max = 0, factor = 0, value = 0;
            ASSERT_TRUE(ParseNumber(d.min, &min) && ParseNumber(d.max, &max) && ParseNumber(d.factor, &factor));
            ASSERT_GT(factor, 0.0);
            EXPECT_GE(min / factor, 0.0);
            EXPECT_LE(max / factor, 1.0);
            ASSERT_TRUE(ParseNumber(d.default_value, &value)) << d.default_value;
            EXPECT_GE(value, min / factor);
            EXPECT_LE(value, max / factor);
        }
        // progress runs from 0 at the composition's first frame to 1 at its
        // last, whatever its length (MLT's -1), untouched; ticked, from 1 to
        // 0. frames is a whole count from 1 to the limit, all frames by
        // default, as the plug-in's own default.
        ASSERT_EQ(described.count("progress"), 1u);
        ASSERT_EQ(described.count("frames"), 1u);
        const DescribedParameter& progress = described.at("progress");
        ASSERT_TRUE(Switch(progress.type)) << progress.type;
        EXPECT_EQ(ParsedKeyframes(progress.min), (std::vector<Keyframe>{{"0", 0.0}, {"-1", 1.0}})) << progress.min;
        EXPECT_EQ(ParsedKeyframes(progress.max), (std::vector<Keyframe>{{"0", 1.0}, {"-1", 0.0}})) << progress.max;
        const DescribedParameter& frames = described.at("frames");
        EXPECT_TRUE(PlainNumber(frames.type)) << frames.type;
        EXPECT_TRUE(frames.decimals.empty() || frames.decimals == "0") << "frame counts are whole";
        double min = 0, max = 0, factor = 0, value = 0;
        ASSERT_TRUE(ParseNumber(frames.min, &min) && ParseNumber(frames.max, &max) && ParseNumber(frames.factor, &factor) &&
                    ParseNumber(frames.default_value, &value));
        EXPECT_EQ(std::lround(min / factor * entry.max_frames), 1) << "the smallest count is 1";
        EXPECT_EQ(max / factor, 1.0) << "the largest count is the limit";
        EXPECT_EQ(value, plugin_defaults.at("frames"));
    }
}

// ---- A project as Kdenlive writes it.

// Kdenlive's time stamps in a project (MLT's clock format, which Kdenlive
// sets for its keyframes and in and out points): frames at 25 frames per
// second as HH:MM:SS.mmm.
std::string Clock(int frames)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%06.3f", frames / 90000, frames / 1500 % 60, frames % 1500 / 25.0);
    return text;
}

// A composition's parameter values as Kdenlive stores them (Kdenlive 22.12,
// as seen in its saved projects): untouched, the description's defaults as
// they are ("0=0;-1=1" follows the composition's length); Reverse ticked,
// the switch's max; a frame count set in the spin box, the count over the
// factor as Qt prints a double (six significant digits).
struct CompositionValues {
    std::string progress, frames;
};

CompositionValues KdenliveValues(const std::map<std::string, DescribedParameter>& described,
                                 const morvex_test::PlacedTransition& p, std::uint32_t limit)
{
    CompositionValues v{described.at("progress").default_value, described.at("frames").default_value};
    if (p.keyframes == morvex_test::Keyframes::kReversed) v.progress = described.at("progress").max;
    if (p.b != limit) {
        double factor = 0;
        EXPECT_TRUE(ParseNumber(described.at("frames").factor, &factor));
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", p.b / factor);
        v.frames = text;
    }
    return v;
}

std::string Property(const std::string& name, const std::string& value)
{
    return "   <property name=\"" + name + "\">" + value + "</property>\n";
}

// A picture clip as Kdenlive makes one (Qt's image producer) and a track
// holding it for the whole timeline: a tractor of two playlists, the second
// empty (Kdenlive's room for same-track mixes).
std::string PictureTrack(int track, const std::filesystem::path& picture, int length)
{
    const std::string n = std::to_string(track);
    const std::string out = Clock(length - 1);
    std::string xml = " <producer id=\"producer" + n + "\" in=\"" + Clock(0) + "\" out=\"" + out + "\">\n";
    xml += Property("length", std::to_string(length)) + Property("eof", "pause") +
           Property("resource", picture.string()) + Property("ttl", "25") + Property("aspect_ratio", "1") +
           Property("mlt_service", "qimage") + Property("kdenlive:clip_type", "5") + Property("kdenlive:id", n);
    xml += " </producer>\n";
    xml += " <playlist id=\"playlist" + n + "a\">\n  <entry producer=\"producer" + n + "\" in=\"" + Clock(0) +
           "\" out=\"" + out + "\"/>\n </playlist>\n";
    xml += " <playlist id=\"playlist" + n + "b\"/>\n";
    xml += " <tractor id=\"tractor" + n + "\" in=\"" + Clock(0) + "\" out=\"" + out + "\">\n";
    xml += "  <track hide=\"audio\" producer=\"playlist" + n + "a\"/>\n  <track hide=\"audio\" producer=\"playlist" +
           n + "b\"/>\n </tractor>\n";
    return xml;
}

// The project: the black track, V1 (the from-picture) and V2 (the
// to-picture); the compositions on V2 over V1, planted first as Kdenlive
// plants them (TimelineModel::replantCompositions), then each track's
// compositing onto the tracks below (frei0r.cairoblend, Kdenlive's choice
// where frei0r's plug-ins are installed).
std::string KdenliveProject(const morvex_test::RgbaPicture& from_picture, const std::filesystem::path& from,
                            const std::filesystem::path& to, const std::vector<morvex_test::PlacedTransition>& placed,
                            const std::vector<CompositionValues>& values)
{
    const int length = morvex_test::TimelineLength(placed);
    const std::string w = std::to_string(from_picture.width), h = std::to_string(from_picture.height);
    std::string xml = "<?xml version='1.0' encoding='utf-8'?>\n<mlt LC_NUMERIC=\"C\" producer=\"main_bin\" version=\"7.12.0\">\n";
    xml += " <profile description=\"" + w + "x" + h + " 25 fps\" width=\"" + w + "\" height=\"" + h +
           "\" progressive=\"1\" sample_aspect_num=\"1\" sample_aspect_den=\"1\" display_aspect_num=\"" + w +
           "\" display_aspect_den=\"" + h + "\" frame_rate_num=\"25\" frame_rate_den=\"1\" colorspace=\"709\"/>\n";
    xml += " <producer id=\"black_track\" in=\"" + Clock(0) + "\" out=\"" + Clock(length - 1) + "\">\n";
    xml += Property("length", "2147483647") + Property("eof", "continue") + Property("resource", "black") +
           Property("aspect_ratio", "1") + Property("mlt_service", "color") +
           Property("kdenlive:playlistid", "black_track") + Property("mlt_image_format", "rgba") +
           Property("set.test_audio", "0");
    xml += " </producer>\n";
    xml += PictureTrack(1, from, length) + PictureTrack(2, to, length);
    xml += " <playlist id=\"main_bin\">\n" + Property("kdenlive:docproperties.version", "1.04") +
           Property("xml_retain", "1") + "  <entry producer=\"producer1\"/>\n  <entry producer=\"producer2\"/>\n </playlist>\n";
    xml += " <tractor id=\"maintractor\" global_feed=\"1\" in=\"" + Clock(0) + "\" out=\"" + Clock(length - 1) + "\">\n";
    xml += "  <track producer=\"black_track\"/>\n  <track producer=\"tractor1\"/>\n  <track producer=\"tractor2\"/>\n";
    int id = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const morvex_test::PlacedTransition& p = placed[i];
        xml += "  <transition id=\"transition" + std::to_string(id++) + "\" in=\"" + Clock(p.first) + "\" out=\"" +
               Clock(p.first + p.n - 1) + "\">\n";
        xml += Property("a_track", "1") + Property("b_track", "2") + Property("mlt_service", ServiceName(p.index)) +
               Property("kdenlive_id", ServiceName(p.index)) + Property("progress", values[i].progress) +
               Property("frames", values[i].frames) + Property("force_track", "0");
        xml += "  </transition>\n";
    }
    for (const char* track : {"1", "2"}) {
        xml += "  <transition id=\"transition" + std::to_string(id++) + "\">\n";
        xml += Property("a_track", "0") + Property("b_track", track) + Property("mlt_service", "frei0r.cairoblend") +
               Property("always_active", "1") + Property("internal_added", "237");
        xml += "  </transition>\n";
    }
    xml += " </tractor>\n</mlt>\n";
    return xml;
}

TEST(Kdenlive, ProjectWithACompositionOfEachKindRendersTheEngineFrames)
{
    ScratchFolder folder("kdenlive-project");
    // The build's plug-ins and frei0r's own, for the tracks' compositing.
    setenv("FREI0R_PATH", (std::string(MORVEX_FREI0R_DIR) + ":/usr/lib/frei0r-1").c_str(), 1);
    // The picture clips are read by MLT's Qt producer, as in Kdenlive, only
    // where MLT's Qt module starts Qt: MLT 7.12 starts it only if DISPLAY
    // is set (later versions also with QT_QPA_PLATFORM=offscreen). Where it
    // does not, MLT quietly hands the pictures to its avformat producer,
    // which reads a one-frame PNG only if its frame 0 is asked for first,
    // and melt's two render threads do not always ask in order. Qt's
    // offscreen platform needs no display server; an empty DISPLAY is only
    // there for MLT's check and names no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("DISPLAY", "", 0);
    const int width = 37, height = 23;
    const morvex_test::RgbaPicture from = morvex_test::NoisePicture(width, height, 31);
    const morvex_test::RgbaPicture to = morvex_test::NoisePicture(width, height, 32);
    ASSERT_TRUE(morvex_test::WritePng(folder.path / "from.png", from));
    ASSERT_TRUE(morvex_test::WritePng(folder.path / "to.png", to));

    // Reverse unticked and ticked, in turn by fours, so that every span is
    // rendered both ways.
    std::vector<morvex_test::PlacedTransition> placed = morvex_test::EveryTransitionInTurn();
    for (morvex_test::PlacedTransition& p : placed)
        if ((p.index / 4) % 2 == 1) p.keyframes = morvex_test::Keyframes::kReversed;
    std::vector<CompositionValues> values;
    for (const morvex_test::PlacedTransition& p : placed) {
        const XmlFile description(DescriptionPath(p.index));
        ASSERT_NE(description.Root(), nullptr) << DescriptionPath(p.index);
        values.push_back(KdenliveValues(DescribedParameters(description), p, morvex::kTransitionList[p.index].max_frames));
    }
    const std::filesystem::path project = folder.path / "project.kdenlive";
    {
        std::FILE* out = std::fopen(project.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const std::string text = KdenliveProject(from, folder.path / "from.png", folder.path / "to.png", placed, values);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    const std::string video = (folder.path / "out.mkv").string();
    ASSERT_EQ(RunProgram({"melt", "-quiet", project.string(), "-consumer", "avformat:" + video, "vcodec=ffv1",
                          "pix_fmt=bgr0", "an=1", "real_time=-2"},
                         folder.path / "melt.out", folder.path / "melt.err"),
              0)
        << morvex_test::ReadText(folder.path / "melt.err");
    morvex_test::ExpectTheEngineFrames(folder, video, from, to, placed, "melt, Kdenlive project");
}

}  // namespace
