// The seven exports as a host calls them: codes, records, handles.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/mman.h>

#include <cstring>
#include <string>

#include "plugin/dib/packed_image.h"
#include "engine/catalogue/transition_list.h"
#include "support/bmp_file.h"
#include "support/render.h"

namespace {

using namespace morvex_test;

TEST(Describe, VersionAndCopyright)
{
    EXPECT_EQ(npiGetSupportedVer(), 0x01000000u);
    EXPECT_EQ(npiGetCopyright(nullptr, 0), 26);

    const std::string text = "Copyright (C) 2026 Morvex";
    struct Case {
        std::uint32_t size;
        int result;
        std::size_t written;  // bytes of the text before the NUL; npos: nothing written
    } cases[] = {{100, 0, 25}, {26, 0, 25}, {25, 1, 24}, {2, 1, 1}, {1, 1, 0}, {0, 1, std::string::npos}};
    for (const Case& c : cases) {
        char buffer[128];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(npiGetCopyright(buffer, c.size), c.result) << "size " << c.size;
        std::string want(sizeof buffer, '#');
        if (c.written != std::string::npos) {
            want.replace(0, c.written, text.substr(0, c.written));
            want[c.written] = '\0';
        }
        EXPECT_EQ(std::string(buffer, sizeof buffer), want) << "size " << c.size;
    }
}

std::string ToCp932(const char* utf8)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char out[64] = {};
    char* in = const_cast<char*>(utf8);
    std::size_t in_left = std::strlen(utf8), out_left = sizeof out;
    char* out_ptr = out;
    EXPECT_NE(iconv(cd, &in, &in_left, &out_ptr, &out_left), static_cast<std::size_t>(-1));
    iconv_close(cd);
    return std::string(out, sizeof out - out_left);
}

// The names arrive as code page 932 bytes, exactly what converting the
// UTF-8 names gives, and nothing after their NUL is touched.
TEST(Describe, TransitionRecords)
{
    EXPECT_EQ(npiGetTransitionInfo(5, nullptr), NPI_TRANSITION_COUNT);
    EXPECT_EQ(npiGetTransitionInfo(99, nullptr), NPI_TRANSITION_COUNT);
    EXPECT_EQ(npiGetTransitionInfo(-1, nullptr), NPI_TRANSITION_COUNT);
    for (int index : {-1, NPI_TRANSITION_COUNT, 99, INT32_MIN}) {
        unsigned char record[40];
        std::memset(record, 0x5A, sizeof record);
        EXPECT_EQ(npiGetTransitionInfo(index, reinterpret_cast<TransitionInfo*>(record)), 4);
        for (unsigned char byte : record) ASSERT_EQ(byte, 0x5A);
    }
    for (int index = 0; index < morvex::kTransitionCount; ++index) {
        unsigned char record[40];
        std::memset(record, 0x5A, sizeof record);
        ASSERT_EQ(npiGetTransitionInfo(index, reinterpret_cast<TransitionInfo*>(record)), 0);
        const std::string want = ToCp932(morvex::kTransitionList[index].name);
        ASSERT_LE(want.size(), 28u);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(record), want.size()), want) << "index " << index;
        EXPECT_EQ(record[want.size()], 0);
        for (std::size_t i = want.size() + 1; i < 29; ++i) EXPECT_EQ(record[i], 0x5A) << "name byte " << i;
        EXPECT_EQ(record[29], morvex::kTransitionList[index].max_frames);
        EXPECT_EQ(record[30], 0);
        for (std::size_t i = 31; i < sizeof record; ++i) EXPECT_EQ(record[i], 0x5A) << "byte " << i;
    }
    // The two random-bar names are kept exactly as hosts know them.
    EXPECT_STREQ(morvex::kTransitionList[19].name, "水平ランバムバー");
    EXPECT_STREQ(morvex::kTransitionList[20].name, "垂直ランバムバー");
}

// The native library's string table: the catalogue's names, slugs and
// descriptions by the DLL's string ids; a string whole or not at all.
TEST(Describe, NativeStringTable)
{
    const auto load = [](std::uint32_t id) {
        char buffer[256];
        const std::int32_t length = npiLoadString(id, buffer, sizeof buffer);
        EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(buffer)) << "id " << id;
        return std::string(buffer);
    };
    for (int index = 0; index < morvex::kTransitionCount; ++index) {
        const morvex::TransitionListing& entry = morvex::kTransitionList[index];
        const std::uint32_t i = static_cast<std::uint32_t>(index);
        EXPECT_EQ(load(NPI_NAME_STRING_ID + i), entry.name);
        EXPECT_EQ(load(NPI_SLUG_STRING_ID + i), entry.slug);
        EXPECT_EQ(load(NPI_DESCRIPTION_STRING_ID + i), entry.description);
    }
    const std::uint32_t count = NPI_TRANSITION_COUNT;
    for (const std::uint32_t id : {0u, 30000u, NPI_NAME_STRING_ID + count, NPI_SLUG_STRING_ID + count,
                                   NPI_DESCRIPTION_STRING_ID + count, 0xFFFFFFFFu}) {
        EXPECT_EQ(load(id), "") << "id " << id;
        EXPECT_EQ(npiLoadString(id, nullptr, 0), 0) << "id " << id;
    }
    // "circle-in": 9 bytes.
    struct Case {
        std::uint32_t size;
        const char* written;  // null: the buffer untouched
    } cases[] = {{64, "circle-in"}, {10, "circle-in"}, {9, ""}, {1, ""}, {0, nullptr}};
    for (const Case& c : cases) {
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(npiLoadString(NPI_SLUG_STRING_ID + 4, buffer, c.size), 9) << "size " << c.size;
        std::string want(sizeof buffer, '#');
        if (c.written != nullptr) want.replace(0, std::strlen(c.written) + 1, std::string(c.written) + '\0');
        EXPECT_EQ(std::string(buffer, sizeof buffer), want) << "size " << c.size;
    }
    EXPECT_EQ(npiLoadString(NPI_SLUG_STRING_ID + 4, nullptr, 64), 9);
}

TEST(Handles, InitializeRefusesWhatItCannotHold)
{
    const Picture good(Plain24(4, 3, false, 61));
    EXPECT_EQ(npiInitialize(nullptr, good.data(), 0), 0u);
    EXPECT_EQ(npiInitialize(good.data(), nullptr, 0), 0u);
    EXPECT_EQ(npiInitialize(good.data(), good.data(), -1), 0u);
    EXPECT_EQ(npiInitialize(good.data(), good.data(), NPI_TRANSITION_COUNT), 0u);

    auto header = [](std::uint32_t size, std::int32_t w, std::int32_t h) {
        std::vector<std::uint8_t> b(64, 0);
        PutU32(b, 0, size);
        PutU32(b, 4, static_cast<std::uint32_t>(w));
        PutU32(b, 8, static_cast<std::uint32_t>(h));
        b[14] = 24;
        return b;
    };
    const std::vector<std::uint8_t> bad[] = {
        header(39, 1, 1),           // header too short to be one
        header(40, -1, 1),          // negative width
        header(40, 1, INT32_MIN),   // height without an absolute value
        header(40, 0x10000, 0x10000),  // 12 GiB of rows: beyond 32 bits
        ReadPackedBmp(MORVEX_TEST_DATA "/reallybig.bmp"),
    };
    for (const auto& picture : bad) {
        EXPECT_EQ(npiInitialize(picture.data(), good.data(), 0), 0u);
        EXPECT_EQ(npiInitialize(good.data(), picture.data(), 0), 0u);
    }
}

// A frame size is answered as a positive int32, so a picture above
// 2^31 - 1 bytes is refused, however real: each is a read-only mapping of
// its whole size with the header on its first page, so nothing is
// allocated unless the plug-in copies it.
TEST(Handles, InitializeRefusesPicturesAboveTheLargestFrameSize)
{
    const Picture good(Plain24(4, 3, false, 62));
    struct {
        const char* what;
        std::int32_t width, height;
    } cases[] = {
        {"2^31 bytes: 1 x 536870902", 1, 536870902},
        {"2,250,000,040 bytes: 25000 x 30000", 25000, 30000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t bytes = 40 + ((3 * static_cast<std::size_t>(c.width) + 3) & ~std::size_t{3}) *
                                           static_cast<std::size_t>(c.height);
        ASSERT_GE(bytes, std::size_t{1} << 31);
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        ASSERT_NE(block, MAP_FAILED);
        std::vector<std::uint8_t> header(40, 0);
        PutU32(header, 0, 40);
        PutU32(header, 4, static_cast<std::uint32_t>(c.width));
        PutU32(header, 8, static_cast<std::uint32_t>(c.height));
        header[12] = 1;
        header[14] = 24;
        std::memcpy(block, header.data(), header.size());
        ASSERT_EQ(mprotect(block, bytes, PROT_READ), 0);
        EXPECT_EQ(morvex::DibSize(static_cast<const morvex::PackedImage*>(block)), bytes);
        EXPECT_EQ(npiInitialize(block, good.data(), 0), 0u);
        EXPECT_EQ(npiInitialize(good.data(), block, 0), 0u);
        munmap(block, bytes);
    }
}

TEST(Handles, FrameCodes)
{
    const Picture from(Plain24(5, 4, false, 62)), to(Plain24(5, 4, false, 63));
    FrameBuffer frame(from.bytes.size());
    EXPECT_EQ(npiGetFrame(0, 0, 1, nullptr), 0);
    EXPECT_EQ(npiGetFrame(0, 0, 1, frame.data()), 3);
    npiCloseHandle(0);
    EXPECT_EQ(npiConfigDialog(0, 0), 0);

    const NpiHandle h = npiInitialize(from.data(), to.data(), NPI_TRANSITION_COUNT - 1);  // the last row
    ASSERT_NE(h, 0u);
    EXPECT_EQ(npiGetFrame(h, 99, 1, nullptr), 40 + 4 * 16) << "size query ignores a and b";
    // With the frame limit of 31: 30 of 31 paints, 0 of 32 and 31 of 31 do not.
    const std::uint32_t limit = morvex::kTransitionList[NPI_TRANSITION_COUNT - 1].max_frames;
    struct Case {
        std::uint32_t a, b;
        int result;
    } cases[] = {{0, 0, 4},          {limit - 1, limit, 0}, {0, limit + 1, 4}, {limit, limit, 4},
                 {0xFFFFFFFFu, 1, 4}, {0, 0xFFFFFFFFu, 4},  {0, 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(npiGetFrame(h, c.a, c.b, frame.data()), c.result) << c.a << "/" << c.b;
    for (std::size_t i = from.bytes.size(); i < frame.bytes.size(); ++i) ASSERT_EQ(frame.bytes[i], kBufferPattern);
    npiCloseHandle(h);
}

// The handle keeps its own copies, so the host may change or free its
// pictures at once; frames come out the same in any order, any number of
// times.
TEST(Handles, FramesDependOnlyOnTheirArguments)
{
    for (int index = 0; index < morvex::kTransitionCount; ++index) {
        Picture from(Plain24(13, 7, index % 2 == 0, 64)), to(Plain24(13, 7, index % 3 == 0, 65));
        const NpiHandle h = npiInitialize(from.data(), to.data(), index);
        ASSERT_NE(h, 0u);
        const Picture from_copy = from, to_copy = to;
        std::fill(from.bytes.begin() + 40, from.bytes.end(), 0);
        std::fill(to.bytes.begin() + 40, to.bytes.end(), 0);

        std::vector<std::vector<std::uint8_t>> forward;
        for (std::uint32_t a = 0; a < 9; ++a) {
            FrameBuffer frame(from.bytes.size());
            ASSERT_EQ(npiGetFrame(h, a, 9, frame.data()), 0);
            forward.push_back(frame.bytes);
        }
        for (std::uint32_t a = 9; a-- > 0;) {
            FrameBuffer frame(from.bytes.size());
            ASSERT_EQ(npiGetFrame(h, a, 9, frame.data()), 0);
            EXPECT_EQ(frame.bytes, forward[a]) << "row " << index << " frame " << a << " painted backwards";
        }
        npiCloseHandle(h);
        const Rendered fresh = Render(from_copy, to_copy, index, 4, 9);
        EXPECT_EQ(fresh.frame.bytes, forward[4]) << "row " << index << " from a new handle";
    }
}

// A colour table before the rows is skipped: the same picture with and
// without a table paints the same pixels.
TEST(RealFiles, ColourTableBeforeTheRowsIsSkipped)
{
    const std::vector<std::uint8_t> plain = ReadPackedBmp(MORVEX_TEST_DATA "/rgb24.bmp");
    const std::vector<std::uint8_t> with_table = ReadPackedBmp(MORVEX_TEST_DATA "/rgb24pal.bmp");
    ASSERT_EQ(plain.size(), 40u + 64 * 384);
    ASSERT_EQ(with_table.size(), 40u + 1024 + 64 * 384);
    // WipeRight, one frame: to-picture columns 0..63, from-picture the rest.
    for (const auto& [from, to] : {std::pair{&plain, &with_table}, std::pair{&with_table, &plain}}) {
        const NpiHandle h = npiInitialize(from->data(), to->data(), 7);
        ASSERT_NE(h, 0u);
        std::vector<std::uint8_t> frame(from->size());
        ASSERT_EQ(npiGetFrame(h, 0, 1, frame.data()), 0);
        const std::size_t rows = 64 * 384;
        for (std::size_t i = 0; i < rows; ++i) {
            if (i % 384 >= 381) continue;  // padding
            ASSERT_EQ(frame[frame.size() - rows + i], plain[plain.size() - rows + i]) << "pixel byte " << i;
        }
        npiCloseHandle(h);
    }
}

// Run-length coded rows are never addressed as pixels: as the from-picture
// every frame fails; as the to-picture it leaves white where it would show.
TEST(RealFiles, RunLengthCoded24BitPictureIsNotDrawn)
{
    const std::vector<std::uint8_t> rle = ReadPackedBmp(MORVEX_TEST_DATA "/rgb24rle24.bmp");
    const std::vector<std::uint8_t> plain = ReadPackedBmp(MORVEX_TEST_DATA "/rgb24.bmp");
    ASSERT_EQ(morvex::DibSize(rle.data()), rle.size());
    for (int index = 0; index < morvex::kTransitionCount; ++index) {
        const NpiHandle h = npiInitialize(rle.data(), plain.data(), index);
        ASSERT_NE(h, 0u);
        std::vector<std::uint8_t> frame(rle.size());
        EXPECT_EQ(npiGetFrame(h, 0, 1, frame.data()), -1) << "row " << index;
        npiCloseHandle(h);
    }
    const NpiHandle h = npiInitialize(plain.data(), rle.data(), 4);  // circle in: a blank canvas
    std::vector<std::uint8_t> frame(plain.size());
    ASSERT_EQ(npiGetFrame(h, 30, 31, frame.data()), 0);
    EXPECT_EQ(frame[40], 0xFF) << "the bottom-left corner is outside the circle: white";
    npiCloseHandle(h);
}

}  // namespace
