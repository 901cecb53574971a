#include "tools/render/compose/caption_painter.h"

#include <pango/pangocairo.h>
#include <vips/vips8>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "tools/render/input/picture_input.h"

namespace morvex::render {
namespace {

// The fonts asked for first, in order; fontconfig finds the rest (emoji,
// scripts none of these has).
constexpr const char* kFontOrder = "Noto Sans CJK JP,DejaVu Sans,IPAGothic";

struct GObjectFree {
    void operator()(void* object) const { g_object_unref(object); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectFree>;

struct SurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceFree>;

struct CairoFree {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoFree>;

struct DescriptionFree {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using DescriptionPtr = std::unique_ptr<PangoFontDescription, DescriptionFree>;

// The style's font with the tool's order behind it: the font's own family
// first, its style words (Bold, Italic) kept; the tool's order in bold when
// no font is given.
DescriptionPtr FontFor(const CaptionStyle& style, int size)
{
    DescriptionPtr description(pango_font_description_from_string(style.font.empty() ? "Bold" : style.font.c_str()));
    const char* own = pango_font_description_get_family(description.get());
    const std::string families = own != nullptr && *own != '\0' ? std::string(own) + "," + kFontOrder : kFontOrder;
    pango_font_description_set_family(description.get(), families.c_str());
    pango_font_description_set_absolute_size(description.get(), static_cast<double>(size) * PANGO_SCALE);
    return description;
}

// A frame's rows top .. top + rows as cairo draws on them, and back.
void ToCairo(const PackedPicture& picture, int top, int rows, cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* in = picture.Row(top + y);
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.width(); ++x)
            out[x] = std::uint32_t{in[3 * x + 2]} << 16 | std::uint32_t{in[3 * x + 1]} << 8 | in[3 * x];
    }
    cairo_surface_mark_dirty(surface);
}

void FromCairo(cairo_surface_t* surface, int top, int rows, PackedPicture& picture)
{
    cairo_surface_flush(surface);
    const std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < rows; ++y) {
        std::uint8_t* out = picture.Row(top + y);
        const auto* in = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.width(); ++x) {
            out[3 * x] = static_cast<std::uint8_t>(in[x]);
            out[3 * x + 1] = static_cast<std::uint8_t>(in[x] >> 8);
            out[3 * x + 2] = static_cast<std::uint8_t>(in[x] >> 16);
        }
    }
}

// `mask` (8-bit coverage) blurred: cairo draws no soft edges, libvips does.
void Blur(cairo_surface_t* mask, double sigma)
{
    cairo_surface_flush(mask);
    std::uint8_t* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    const int rows = cairo_image_surface_get_height(mask);
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows);
    StartPictureLibrary();
    const std::unique_lock<std::mutex> lock = LockPictureLibrary();
    const vips::VImage blurred =
        vips::VImage::new_from_memory(data, bytes, stride, rows, 1, VIPS_FORMAT_UCHAR)
            .gaussblur(sigma, vips::VImage::option()->set("precision", VIPS_PRECISION_INTEGER));
    std::size_t size = 0;
    void* pixels = blurred.write_to_memory(&size);
    std::memcpy(data, pixels, std::min(size, bytes));
    g_free(pixels);
    cairo_surface_mark_dirty(mask);
}

void SetSource(cairo_t* cr, Rgb colour)
{
    cairo_set_source_rgb(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
}

// Letters' size in pixels and the room a text takes on a width x height
// frame: nine tenths of its width; a caption a third of its height, a
// title card's text nine tenths.
struct Room {
    int nominal = 0;  // the style's size
    int floor = 0;    // the smallest a long line is set at: half, and 12 pixels
    int width = 0;
    int height = 0;
};

Room RoomFor(int width, int height, const CaptionStyle& style, bool card)
{
    // A narrow frame holds smaller letters: a caption's at most 1/12 of its
    // width, a title's 1/8, which 1/18 and 1/10 of the height come to in
    // frames of 2:3 and 4:5.
    const double across = card ? 1.25 : 1.5;
    Room room;
    room.nominal = std::max(12, static_cast<int>(std::lround(style.size * std::min<double>(height, across * width))));
    room.floor = std::max(12, room.nominal / 2);
    room.width = std::max(1, width * 9 / 10);
    room.height = std::max(1, card ? height * 9 / 10 : height / 3);
    return room;
}

PangoRectangle Logical(PangoLayout* layout)
{
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    return logical;
}

}  // namespace

class CaptionPainter::Fonts {
public:
    Fonts() : map_(pango_cairo_font_map_new()), context_(pango_font_map_create_context(map_))
    {
        // Unhinted outlines and metrics: letters keep their shapes and
        // widths at every size, so that a text sets alike at every scale.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
    }
    ~Fonts()
    {
        g_object_unref(context_);
        g_object_unref(map_);
    }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The families fontconfig knows, as pango names them.
    std::vector<std::string> Families() const
    {
        PangoFontFamily** families = nullptr;
        int count = 0;
        pango_font_map_list_families(map_, &families, &count);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) names.emplace_back(pango_font_family_get_name(families[i]));
        g_free(families);
        return names;
    }

    // `utf8` set as `style` says in a width x height frame.
    TextSetting Set(const std::string& utf8, int width, int height, const CaptionStyle& style, bool card,
                    LayoutPtr& layout) const
    {
        const Room room = RoomFor(width, height, style, card);
        TextSetting setting;
        setting.size = room.nominal;
        layout = Layout(utf8, style, setting.size);
        // The longest line set smaller until it fits, down to the floor
        // (widths follow the size closely, unhinted: a step or two).
        for (int wide = Logical(layout.get()).width; wide > room.width && setting.size > room.floor;
             wide = Logical(layout.get()).width) {
            const int smaller = static_cast<int>(static_cast<long>(setting.size) * room.width / wide);
            setting.size = std::max(room.floor, std::min(setting.size - 1, smaller));
            layout = Layout(utf8, style, setting.size);
        }
        // Then onto more lines, and cut where the room ends.
        const bool wide = Logical(layout.get()).width > room.width;
        const bool tall = Logical(layout.get()).height > room.height;
        if (wide || tall) {
            pango_layout_set_width(layout.get(), room.width * PANGO_SCALE);
            pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
            setting.wrapped = pango_layout_is_wrapped(layout.get()) != 0;
        }
        if (Logical(layout.get()).height > room.height) {
            pango_layout_set_height(layout.get(), room.height * PANGO_SCALE);
            pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
            setting.cut = pango_layout_is_ellipsized(layout.get()) != 0;
        }
        setting.lines = pango_layout_get_line_count(layout.get());
        return setting;
    }

private:
    LayoutPtr Layout(const std::string& utf8, const CaptionStyle& style, int size) const
    {
        LayoutPtr layout(pango_layout_new(context_));
        const DescriptionPtr font = FontFor(style, size);
        pango_layout_set_font_description(layout.get(), font.get());
        // pango takes UTF-8 only: other bytes become U+FFFD.
        gchar* valid = g_utf8_make_valid(utf8.c_str(), static_cast<gssize>(utf8.size()));
        pango_layout_set_text(layout.get(), valid, -1);
        g_free(valid);
        pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
        return layout;
    }

    PangoFontMap* map_;
    PangoContext* context_;
};

CaptionPainter::CaptionPainter() : fonts_(std::make_unique<Fonts>()) {}

// Defined here, where TextRenderer is complete: the header only declares it, and unique_ptr needs
// the full type to delete one.
CaptionPainter::~CaptionPainter() = default;

bool CaptionPainter::HasFont(const CaptionStyle& style) const
{
    if (style.font.empty()) return true;
    const DescriptionPtr description(pango_font_description_from_string(style.font.c_str()));
    const char* named = pango_font_description_get_family(description.get());
    if (named == nullptr || *named == '\0') return false;
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::vector<std::string> known = fonts_->Families();
    const auto fold = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    const std::string list = named;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = list.find(',', start);
        const std::size_t end = comma == std::string::npos ? list.size() : comma;
        const std::string family = fold(list.substr(start, end - start));
        if (!family.empty() && std::none_of(known.begin(), known.end(), [&](const std::string& k) { return fold(k) == family; }))
            return false;
        start = end + 1;
    }
    return true;
}

TextSetting CaptionPainter::Set(const std::string& utf8, int width, int height, const CaptionStyle& style,
                                bool card) const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    LayoutPtr layout;
    return fonts_->Set(utf8, width, height, style, card, layout);
}

TextSetting CaptionPainter::DrawText(PackedPicture& picture, const std::string& utf8, const CaptionStyle& style,
                                     bool card) const
{
    if (utf8.empty()) return {};
    const std::lock_guard<std::mutex> lock(mutex_);
    const int width = picture.width(), height = picture.height();
    LayoutPtr layout;
    const TextSetting setting = fonts_->Set(utf8, width, height, style, card, layout);

    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
    const int margin = static_cast<int>(std::lround(style.margin * height));
    const int x = (width - logical.width) / 2 - logical.x;
    int y = (height - logical.height) / 2 - logical.y;
    if (style.position == CaptionPosition::kBottom) y = height - margin - logical.y - logical.height;
    if (style.position == CaptionPosition::kTop) y = margin - logical.y;

    // The edge: an outline 1/14 of the letters' size (stroked twice as
    // wide, half of it inside the letters), or a shadow that far down and
    // right, blurred.
    const int edge = std::max(1, setting.size / 14);
    const double sigma = std::max(0.5, setting.size / 24.0);
    const int reach = style.edge == TextEdge::kShadow ? edge + static_cast<int>(std::ceil(3 * sigma)) : edge;
    const int top = std::clamp(y + std::min(ink.y, logical.y) - reach, 0, height);
    const int bottom = std::clamp(y + std::max(ink.y + ink.height, logical.y + logical.height) + reach, top, height);
    const int rows = bottom - top;
    if (rows == 0) return setting;

    // The rows the text covers go to cairo, which draws on them (and blends)
    // and comes back.
    const SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, rows));
    ToCairo(picture, top, rows, surface.get());
    const CairoPtr cr(cairo_create(surface.get()));
    if (style.edge == TextEdge::kShadow) {
        const SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, width, rows));
        {
            const CairoPtr shadow(cairo_create(mask.get()));
            cairo_move_to(shadow.get(), x + edge, y + edge - top);
            pango_cairo_show_layout(shadow.get(), layout.get());
        }
        Blur(mask.get(), sigma);
        SetSource(cr.get(), style.edge_colour);
        cairo_mask_surface(cr.get(), mask.get(), 0, 0);
    }
    if (style.edge == TextEdge::kOutline) {
        cairo_move_to(cr.get(), x, y - top);
        pango_cairo_layout_path(cr.get(), layout.get());
        cairo_set_line_width(cr.get(), 2.0 * edge);
        cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
        SetSource(cr.get(), style.edge_colour);
        cairo_stroke(cr.get());
    }
    cairo_move_to(cr.get(), x, y - top);
    SetSource(cr.get(), style.colour);
    pango_cairo_show_layout(cr.get(), layout.get());
    FromCairo(surface.get(), top, rows, picture);
    return setting;
}

TextSetting CaptionPainter::Draw(PackedPicture& picture, const std::string& utf8, const CaptionStyle& style) const
{
    return DrawText(picture, utf8, style, false);
}

PackedPicture CaptionPainter::TitleCard(int width, int height, Rgb background, const std::string& utf8,
                                        const CaptionStyle& style) const
{
    PackedPicture card(width, height, true);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = card.Row(y);
        for (int x = 0; x < width; ++x) row[3 * x] = background.b, row[3 * x + 1] = background.g, row[3 * x + 2] = background.r;
    }
    DrawText(card, utf8, style, true);
    return card;
}

}  // namespace morvex::render
