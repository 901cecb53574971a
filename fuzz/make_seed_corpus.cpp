// Writes the fuzzer's seed corpus: every picture of a BMP directory tree
// (with itself, and beside a plain 24-bit picture on either side), and
// small pictures of every transition in the layouts the plug-in
// distinguishes (bottom-up and top-down, bit fields, long headers, colour
// tables, sizes that differ between the two pictures).
//
//   morvex-fuzz-seeds BMP_DIR OUT_DIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/boundary_case.h"
#include "engine/catalogue/transition_list.h"
#include "reliability/picture_model.h"

namespace fs = std::filesystem;
using morvex_test::Header;

namespace {

// An existing file of that name is replaced. A file that cannot be opened also gives false,
// because writing to it sets the stream's failure state.
bool WriteSeed(const fs::path& out, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(out / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// The packed picture of a .bmp file: everything after its 14-byte file header.
std::vector<std::uint8_t> PackedPicture(const fs::path& file)
{
    // A file that cannot be opened reads as empty and so yields an empty picture, like one of 14
    // bytes or fewer.
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() <= 14) return {};
    return std::vector<std::uint8_t>(bytes.begin() + 14, bytes.end());
}

// Undoes the decoder's (byte % 24) - 1: index 0 is stored as 1, leaving byte 0 for the invalid
// index -1.
std::uint8_t IndexByte(int index) { return static_cast<std::uint8_t>(index + 1); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BMP_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    const fs::path bmp_dir = argv[1], out = argv[2];
    // With an error code these calls do not throw when a directory cannot be created or opened. A
    // bad OUT_DIR then shows up as failed writes, and a missing BMP_DIR as an empty file list;
    // both end in exit code 1.
    std::error_code error;
    fs::create_directories(out, error);

    std::vector<fs::path> files;
    // The extension is compared with case, so a name ending in ".BMP" is passed over.
    for (const auto& entry : fs::recursive_directory_iterator(bmp_dir, error))
        if (entry.is_regular_file() && entry.path().extension() == ".bmp") files.push_back(entry.path());
    // Directory order is unspecified. Sorting fixes which transition each file is paired with, so
    // the same tree gives the same seeds.
    std::sort(files.begin(), files.end());

    // Width 127 needs 381 bytes a row, padded to 384, so this picture also has row padding.
    const std::vector<std::uint8_t> plain = morvex_test::MakePicture(morvex_test::Picture24(127, 64), 1);
    int written = 0, failed = 0;
    auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        (WriteSeed(out, name, bytes) ? written : failed) += 1;
    };
    int n = 0;
    for (const fs::path& file : files) {
        const std::vector<std::uint8_t> picture = PackedPicture(file);
        const std::string stem =
            "bmp-" + file.parent_path().filename().string() + "-" + file.stem().string();
        // Each file beside three transitions a third of the catalogue apart.
        constexpr int kCount = morvex::kTransitionCount;
        const int index = n++ % kCount;
        // The empty to-picture makes the decoder reuse the from-picture. The frame bytes here and
        // below are under 36, so they decode to themselves: frame 3 of 8.
        write(stem + "-self", morvex_fuzz::EncodeBoundaryInput(IndexByte(index), 3, 8, picture, {}));
        write(stem + "-from",
              morvex_fuzz::EncodeBoundaryInput(IndexByte((index + kCount / 3) % kCount), 0, 1, picture, plain));
        write(stem + "-to",
              morvex_fuzz::EncodeBoundaryInput(IndexByte((index + 2 * kCount / 3) % kCount), 30, 31, plain, picture));
    }

    struct Layout {
        const char* name;
        Header from, to;
    };
    std::vector<Layout> layouts;
    // Takes the header by value and returns the changed copy, so a variant can be written inside
    // the braces of a layout.
    auto with = [](Header h, auto change) { change(h); return h; };
    layouts.push_back({"1x1", morvex_test::Picture24(1, 1), morvex_test::Picture24(1, 1)});
    layouts.push_back({"3x2", morvex_test::Picture24(3, 2), morvex_test::Picture24(3, 2)});
    layouts.push_back({"5x4-top-down", morvex_test::Picture24(5, -4), morvex_test::Picture24(5, 4)});
    // A 40-byte header with compression 3 is the case where colour masks stand between header and
    // rows.
    layouts.push_back({"4x3-bitfields", with(morvex_test::Picture24(4, 3), [](Header& h) { h.compression = 3; }),
                       morvex_test::Picture24(4, 3)});
    // Two table entries of 4 bytes each move the rows to 124 + 8 = 132, while the to-picture has a
    // 108-byte header and top-down rows.
    layouts.push_back({"7x5-v5-table",
                       with(morvex_test::Picture24(7, 5), [](Header& h) { h.size = 124; h.clr_used = 2; }),
                       with(morvex_test::Picture24(7, -5), [](Header& h) { h.size = 108; })});
    layouts.push_back({"6x4-to-larger", morvex_test::Picture24(6, 4), morvex_test::Picture24(9, 7)});
    layouts.push_back({"9x7-to-smaller", morvex_test::Picture24(9, 7), morvex_test::Picture24(2, 3)});
    layouts.push_back({"8x6-to-32bit", morvex_test::Picture24(8, 6),
                       with(morvex_test::Picture24(8, 6), [](Header& h) { h.bit_count = 32; })});
    const std::uint8_t frames[][2] = {{0, 1}, {6, 9}, {30, 31}};
    for (int index = 0; index < morvex::kTransitionCount; ++index) {
        for (std::size_t l = 0; l < layouts.size(); ++l) {
            // Adding the layout number shifts the choice, so each transition meets all three frame
            // pairs across its layouts: index 1 with layout 2 gives 3 % 3 = 0, the pair {0, 1}.
            const auto& frame = frames[(static_cast<std::size_t>(index) + l) % 3];
            // Multiplying by 100 keeps seeds distinct while there are fewer than 100 layouts.
            // Index 3 with layout 2 uses 302 for the from-picture and 303 for the to-picture.
            const std::uint32_t seed = static_cast<std::uint32_t>(index * 100 + static_cast<int>(l));
            char name[64];
            std::snprintf(name, sizeof name, "small-%02d-%s-%s", index, morvex::kTransitionList[index].slug,
                          layouts[l].name);
            write(name, morvex_fuzz::EncodeBoundaryInput(IndexByte(index), frame[0], frame[1],
                                                        morvex_test::MakePicture(layouts[l].from, seed),
                                                        morvex_test::MakePicture(layouts[l].to, seed + 1)));
        }
    }
    std::printf("%d seeds written to %s\n", written, out.string().c_str());
    // Finding no .bmp file counts as failure even though the small seeds were written, so a wrong
    // BMP_DIR does not go unnoticed.
    return failed == 0 && !files.empty() ? 0 : 1;
}
