/*
 * Turns the plain description of an MLT document into XML text. A thin wrapper over libxml2's text
 * writer turns failures into exceptions, and one overload per element type writes that type's
 * attributes first and its children after. The text gathers in a memory buffer, which is copied
 * into a string once the writer is gone. Ids and references are written as given: nothing here
 * checks that a producer named by an entry or a track exists or comes earlier.
 */
#include "tools/render/output/mlt_document.h"

#include <libxml/xmlwriter.h>

#include <charconv>
#include <memory>
#include <new>
#include <numeric>

namespace morvex::render {
namespace {

struct BufferFree {
    void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};
struct WriterFree {
    void operator()(xmlTextWriter* writer) const { xmlFreeTextWriter(writer); }
};

const xmlChar* Text(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// Every call of libxml2's writer goes through here: its only failure on a
// memory buffer is memory.
class Writer {
public:
    explicit Writer(xmlBuffer* buffer) : writer_(xmlNewTextWriterMemory(buffer, 0))
    {
        if (!writer_) throw std::bad_alloc();
        Check(xmlTextWriterSetIndent(writer_.get(), 1));
        Check(xmlTextWriterSetIndentString(writer_.get(), Text("  ")));
    }
    void StartDocument() { Check(xmlTextWriterStartDocument(writer_.get(), "1.0", "utf-8", nullptr)); }
    void EndDocument() { Check(xmlTextWriterEndDocument(writer_.get())); }
    void Start(const char* element) { Check(xmlTextWriterStartElement(writer_.get(), Text(element))); }
    void End() { Check(xmlTextWriterEndElement(writer_.get())); }
    // Valid only between Start and the element's first text or child, since the writer closes the
    // start tag there; that is why the functions below write attributes before properties.
    void Attribute(const char* name, const std::string& value)
    {
        Check(xmlTextWriterWriteAttribute(writer_.get(), Text(name), Text(value.c_str())));
    }
    void Attribute(const char* name, std::int64_t value) { Attribute(name, std::to_string(value)); }
    void Property(const std::string& name, const std::string& value)
    {
        Start("property");
        Attribute("name", name);
        Check(xmlTextWriterWriteString(writer_.get(), Text(value.c_str())));
        End();
    }
    void Properties(const MltProperties& properties)
    {
        for (const auto& [name, value] : properties) Property(name, value);
    }
    // A filter or transition element.
    void Service(const char* element, const MltService& service)
    {
        Start(element);
        // An absent bound leaves its attribute out, which is different from writing 0.
        if (service.in) Attribute("in", *service.in);
        if (service.out) Attribute("out", *service.out);
        Properties(service.properties);
        End();
    }

private:
    static void Check(int result)
    {
        // The writer's calls return a count of bytes, possibly 0, or -1 on failure, so only a
        // negative result is an error.
        if (result < 0) throw std::bad_alloc();
    }
    std::unique_ptr<xmlTextWriter, WriterFree> writer_;
};

void WriteProfile(Writer& w, const MltDocument& d)
{
    // Reduces the size to the display's aspect ratio: 1920 x 1080 has the divisor 120 and gives 16
    // to 9. The pixels are square, so the two ratios agree. At least one side must be nonzero, or
    // the divisor is 0.
    const int divisor = std::gcd(d.width, d.height);
    w.Start("profile");
    w.Attribute("description", std::to_string(d.width) + "x" + std::to_string(d.height) + " " + d.fps.text() + " fps");
    w.Attribute("width", d.width);
    w.Attribute("height", d.height);
    w.Attribute("progressive", 1);
    w.Attribute("sample_aspect_num", 1);
    w.Attribute("sample_aspect_den", 1);
    w.Attribute("display_aspect_num", d.width / divisor);
    w.Attribute("display_aspect_den", d.height / divisor);
    w.Attribute("frame_rate_num", d.fps.num);
    w.Attribute("frame_rate_den", d.fps.den);
    // The lossy videos' colours; the pictures are RGB throughout.
    w.Attribute("colorspace", 709);
    w.End();
}

void WriteElement(Writer& w, const MltProducer& p)
{
    w.Start("producer");
    w.Attribute("id", p.id);
    w.Attribute("in", p.in);
    w.Attribute("out", p.out);
    w.Properties(p.properties);
    for (const MltService& f : p.filters) w.Service("filter", f);
    w.End();
}

void WriteElement(Writer& w, const MltPlaylist& p)
{
    w.Start("playlist");
    w.Attribute("id", p.id);
    for (const MltEntry& e : p.entries) {
        if (e.producer.empty()) {
            w.Start("blank");
            // Both ends count, so a blank from 0 to 24 is 25 frames long.
            w.Attribute("length", e.out - e.in + 1);
        } else {
            w.Start("entry");
            w.Attribute("producer", e.producer);
            w.Attribute("in", e.in);
            w.Attribute("out", e.out);
        }
        w.End();
    }
    for (const MltService& f : p.filters) w.Service("filter", f);
    w.End();
}

void WriteElement(Writer& w, const MltTractor& t)
{
    w.Start("tractor");
    w.Attribute("id", t.id);
    w.Attribute("in", t.in);
    w.Attribute("out", t.out);
    for (const MltTrack& track : t.tracks) {
        w.Start("track");
        w.Attribute("producer", track.producer);
        if (track.in) w.Attribute("in", *track.in);
        if (track.out) w.Attribute("out", *track.out);
        if (!track.hide.empty()) w.Attribute("hide", track.hide);
        w.End();
    }
    // These follow the tracks in the vector's order, which is the order they run in.
    for (const MltService& transition : t.transitions) w.Service("transition", transition);
    w.End();
}

}  // namespace

std::string MltNumber(double value)
{
    // The shortest form of a double takes at most 24 characters, so the conversion can't run out
    // of room. It adds no terminating null; the end pointer gives the length.
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

std::string MltXml(const MltDocument& document)
{
    const std::unique_ptr<xmlBuffer, BufferFree> buffer(xmlBufferCreate());
    if (!buffer) throw std::bad_alloc();
    {
        // The writer lives in its own scope inside the buffer's: freeing it flushes what it still
        // holds, and only then is the buffer read below.
        Writer w(buffer.get());
        w.StartDocument();
        w.Start("mlt");
        w.Attribute("LC_NUMERIC", "C");
        WriteProfile(w, document);
        // The overload is picked by the type each variant holds; a new element type needs its own
        // WriteElement to compile.
        for (const MltElement& element : document.elements)
            std::visit([&w](const auto& e) { WriteElement(w, e); }, element);
        w.End();
        w.EndDocument();
    }
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                       static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

}  // namespace morvex::render
