// Every picture of the BMP suite, good, odd and broken, through the
// exports as from- and as to-picture: refused by npiInitialize, painted, or
// answered with -1, exactly as its header says; under the sanitizers, never
// a stray read or write.
#include <gtest/gtest.h>

#include <filesystem>

#include "plugin/dib/packed_image.h"
#include "engine/catalogue/transition_list.h"
#include "support/bmp_file.h"
#include "support/render.h"

namespace {

using namespace morvex_test;
namespace fs = std::filesystem;

// Rows whose canvas starts blank (to-picture on white): they still paint
// when the to-picture cannot be drawn.
bool BlankCanvas(int index) { return morvex::kTransitionList[index].canvas == morvex::CanvasKind::kBlank; }

bool Drawable(const std::vector<std::uint8_t>& picture)
{
    morvex::DibLayout g;
    return morvex::ReadDibLayout(picture.data(), &g);
}

int FrameResult(const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to, int index,
                std::uint32_t a, std::uint32_t b)
{
    const NpiHandle h = npiInitialize(from.data(), to.data(), index);
    if (h == 0) return 1000;
    const int size = npiGetFrame(h, 0, 0, nullptr);
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(size) + 64, kBufferPattern);
    const int result = npiGetFrame(h, a, b, frame.data());
    npiCloseHandle(h);
    for (std::size_t i = static_cast<std::size_t>(size); i < frame.size(); ++i)
        if (frame[i] != kBufferPattern) return 2000;  // wrote past the frame
    return result;
}

TEST(BmpSuite, EveryFileIsRefusedPaintedOrFailedAsItsHeaderSays)
{
    const fs::path suite = MORVEX_BMPSUITE;
    ASSERT_TRUE(fs::is_directory(suite)) << "no BMP suite at " << suite;
    const std::vector<std::uint8_t> partner = ReadPackedBmp(MORVEX_TEST_DATA "/rgb24.bmp");
    int files = 0;
    for (const char* folder : {"g", "q", "b"}) {
        for (const auto& entry : fs::directory_iterator(suite / folder)) {
            if (entry.path().extension() != ".bmp") continue;
            ++files;
            const std::string name = entry.path().lexically_relative(suite).string();
            std::vector<std::uint8_t> picture = ReadPackedBmp(entry.path().string());
            ASSERT_GE(picture.size(), 40u) << name;
            const std::uint64_t size = morvex::DibSize(picture.data());
            if (size > 0xFFFFFFFFu) {
                EXPECT_EQ(npiInitialize(picture.data(), partner.data(), 0), 0u) << name;
                EXPECT_EQ(npiInitialize(partner.data(), picture.data(), 0), 0u) << name;
                continue;
            }
            // A colour table of 300 million entries is a valid size a host
            // could hold, but not one worth copying in a test.
            if (size > (64u << 20)) continue;
            picture.resize(std::max<std::size_t>(picture.size(), static_cast<std::size_t>(size)), 0);
            const bool drawable = Drawable(picture);
            for (int index = 0; index < morvex::kTransitionCount; ++index) {
                const std::uint32_t limit = morvex::kTransitionList[index].max_frames;
                for (const auto& [a, b] : {std::pair{0u, 1u}, std::pair{limit * 17 / 31, limit}}) {
                    EXPECT_EQ(FrameResult(picture, partner, index, a, b), drawable ? 0 : -1)
                        << name << " as from, row " << index;
                    EXPECT_EQ(FrameResult(partner, picture, index, a, b), drawable || BlankCanvas(index) ? 0 : -1)
                        << name << " as to, row " << index;
                }
            }
        }
    }
    EXPECT_GT(files, 80);
}

}  // namespace
