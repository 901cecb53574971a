// Names as the plug-in returns them (code page 932) shown as UTF-8, and the
// file-name slugs made from them.
#include <gtest/gtest.h>

#include <set>

#include "tools/render/plugin_library.h"
#include "tools/render/transition_text.h"

namespace morvex::render {
namespace {

TEST(Cp932ToUtf8, ConvertsKanjiKatakanaAndAscii)
{
    // 水平スライド in
    EXPECT_EQ(Cp932ToUtf8("\x90\x85\x95\xbd\x83\x58\x83\x89\x83\x43\x83\x68 in"), "水平スライド in");
}

TEST(Cp932ToUtf8, ReplacesBytesThatDoNotConvert)
{
    EXPECT_EQ(Cp932ToUtf8("a\x83"), "a\xEF\xBF\xBD");  // a lead byte with nothing after it
}

TEST(Slug, TranslatesTheCatalogueWords)
{
    EXPECT_EQ(Slug("水平スライド in"), "horizontal-slide-in");
    EXPECT_EQ(Slug("ワイプ right down"), "wipe-right-down");
    EXPECT_EQ(Slug("垂直チェックボード"), "vertical-checkerboard");
    EXPECT_EQ(Slug("Fade: Cross 2"), "fade-cross-2");
    EXPECT_EQ(Slug("未知"), "transition");
}

TEST(Slug, EveryTransitionOfThePlugInGetsAUniqueAsciiSlug)
{
    const PluginLibrary plugin(MORVEX_PLUGIN_LIBRARY);
    ASSERT_EQ(plugin.catalogue().size(), 21u);
    std::set<std::string> slugs;
    for (const ListedTransition& e : plugin.catalogue()) {
        for (char c : e.slug) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') << e.slug;
        EXPECT_NE(e.slug, "transition") << e.name;
        slugs.insert(e.slug);
    }
    EXPECT_EQ(slugs.size(), 21u);
}

}  // namespace
}  // namespace morvex::render
