// The contact sheet's layout for pictures of any shape: no caption, label
// or picture overlaps another, and everything lies on the sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/render/compose/contact_sheet.h"

namespace morvex::render {
namespace {

// Edges are half-open, so boxes that only touch do not overlap: with x 0, width 10 beside x 10,
// the test 10 < 0 + 10 fails. The result is the same with the two boxes swapped.
bool Overlap(const SheetBox& a, const SheetBox& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Gives width x height + x + y, so a box 160 wide and 90 high at (24, 40) reads 160x90+24+40 in a
// failure message.
std::string Describe(const SheetBox& b)
{
    return std::to_string(b.width) + "x" + std::to_string(b.height) + "+" + std::to_string(b.x) + "+" + std::to_string(b.y);
}

struct Shape {
    int width, height;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shape.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.width << " x " << s.height; }

class SheetLayout : public testing::TestWithParam<Shape> {};

TEST_P(SheetLayout, NothingOverlaps)
{
    const TextRenderer text;
    if (!text.has_font()) GTEST_SKIP() << "no font: the sheet has no text";
    const Shape s = GetParam();
    // The two pictures have opposite storage orders, so the sheet has to take both top-down and
    // bottom-up rows.
    const PackedPicture from(s.width, s.height, true), to(s.width, s.height, false);
    // Real names and a name far longer than a label can hold.
    const std::vector<SheetRowLabel> rows = {
        {0, "\u6C34\u5E73\u30B9\u30E9\u30A4\u30C9 in", "horizontal-slide-in"},
        {13, "\u6C34\u5E73\u30C1\u30A7\u30C3\u30AF\u30DC\u30FC\u30C9", "horizontal-checkerboard"},
        {20, std::string(80, 'W'), std::string(60, 'w')}};
    const ContactSheet sheet(s.width, s.height, 24, rows, from, to, text);

    std::vector<SheetBox> boxes = sheet.text_boxes();
    // Stops here when boxes are missing, as the loops below would pass on an empty list.
    ASSERT_GE(boxes.size(), 7u + 3u);  // the column captions and a label per row at least
    const std::vector<SheetBox> pictures = sheet.picture_boxes();
    // One joined list lets the same loop compare text with text, text with pictures and pictures
    // with pictures.
    boxes.insert(boxes.end(), pictures.begin(), pictures.end());
    const int width = sheet.picture().width(), height = sheet.picture().height();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const SheetBox& a = boxes[i];
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= width && a.y + a.height <= height)
            << Describe(a) << " is outside the " << width << " x " << height << " sheet";
        // Starting at i + 1 takes each pair once and never compares a box with itself.
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(Overlap(a, boxes[j])) << Describe(a) << " overlaps " << Describe(boxes[j]);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SheetLayout,
                         testing::Values(Shape{1080, 1920}, Shape{6000, 1000}, Shape{5000, 1}, Shape{1, 5000},
                                         Shape{320, 200}));

TEST(FitText, ShortensWithAnEllipsisOnACharacterBoundary)
{
    const TextRenderer text;
    if (!text.has_font()) GTEST_SKIP() << "no font";
    const std::string name = "\u6C34\u5E73\u30C1\u30A7\u30C3\u30AF\u30DC\u30FC\u30C9";
    EXPECT_EQ(FitText(text, name, 17, 1000), name);
    const std::string cut = FitText(text, name, 17, 60);
    EXPECT_LE(text.Measure(cut, 17), 60);
    // Without this check, a shorter result would make the unsigned size() - 3 wrap round in the
    // lines below. The ellipsis U+2026 takes three bytes in UTF-8.
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");
    EXPECT_EQ(name.compare(0, cut.size() - 3, cut, 0, cut.size() - 3), 0) << "not a prefix of whole characters";
}

}  // namespace
}  // namespace morvex::render
