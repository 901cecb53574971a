/*
 * Turns the bytes of one BMP into a packed picture of blue, green and red bytes. A Reader first
 * checks the header, then loads the colour table, then the channel masks, and last picks one of
 * four row decoders by compression and bit depth. Each stage leans on fields set and limits
 * enforced by the stages before it, so their order is fixed. Bad input leaves as a RenderError;
 * the one leniency is run-length data that stops early, which gives a partly painted picture.
 */
#include "tools/render/input/bmp_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

// The info header begins here, so its own size field is at byte 14 and the header field offsets
// below are counted from this point.
constexpr std::size_t kFileHeaderSize = 14;

// A value means something only together with the header family, so ReadHeader judges it along with
// os2_.
enum Compression : std::uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitfields = 3,  // Huffman 1D in an OS/2 2.x header
    kJpeg = 4,       // RLE24 in an OS/2 2.x header
    kPng = 5,
    kAlphaBitfields = 6,
};

// The member order is that of the bytes in a table entry, which lets ReadColourTable fill one
// straight from p[0], p[1], p[2].
struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
};

// One channel's mask: value = (pixel & mask) >> shift, scaled from `bits`
// bits to 8.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // Rounds to the nearest step: with 5 bits, v = 16 gives (16 * 255 + 15) / 31 = 132. The sums
    // are 64-bit because a mask may span all 32 bits. `bits` must be at least 1, or max is 0 and
    // the division fails; MakeChannel ensures it.
    std::uint8_t Extract(std::uint32_t pixel) const
    {
        const std::uint64_t v = (pixel & mask) >> shift;
        const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
        return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
    }
};

// Keeps references to the caller's file and name, so both must outlive it.
class Reader {
public:
    Reader(const std::vector<std::uint8_t>& file, const std::string& name) : file_(file), name_(name) {}

    PackedPicture Read();

private:
    [[noreturn]] void Fail(const std::string& reason) const { throw RenderError(name_, reason); }

    // Little-endian, with no bounds check: the caller must have shown that at + 4 is within the
    // file. Each byte is widened before its shift, since as a plain int the top one would run into
    // the sign bit.
    std::uint32_t U32(std::size_t at) const
    {
        return std::uint32_t{file_[at]} | std::uint32_t{file_[at + 1]} << 8 | std::uint32_t{file_[at + 2]} << 16 |
               std::uint32_t{file_[at + 3]} << 24;
    }
    std::uint16_t U16(std::size_t at) const
    {
        return static_cast<std::uint16_t>(file_[at] | file_[at + 1] << 8);
    }
    // A header field, 0 when the header is too short to hold it.
    std::uint32_t Field32(std::size_t offset) const
    {
        // A 20-byte header still holds the field at offset 16, while a 16-byte one does not and
        // yields 0, which for compression means uncompressed.
        return offset + 4 <= header_size_ ? U32(kFileHeaderSize + offset) : 0;
    }

    void ReadHeader();
    void ReadColourTable();
    void ReadMasks();
    Channel MakeChannel(std::uint32_t mask, const char* what) const;
    void ReadIndexed(PackedPicture& out) const;
    void ReadRle(PackedPicture& out) const;
    void ReadMasked(PackedPicture& out) const;
    void Read24(PackedPicture& out) const;
    void Put(PackedPicture& out, int x, int y, std::uint32_t index) const;
    // Checks that the uncompressed rows fit the file; returns the stride.
    std::size_t CheckRows() const;

    const std::vector<std::uint8_t>& file_;
    const std::string& name_;
    std::size_t header_size_ = 0;
    bool os2_ = false;  // 12- to 64-byte headers other than 40, 52, 56
    // Sizes are 64-bit so that the most negative 32-bit height can be negated.
    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
    bool top_down_ = false;
    std::uint32_t bit_count_ = 0;
    std::uint32_t compression_ = 0;
    // Counted from the start of the file. Once ReadHeader returns it is below the file size, so
    // subtracting it from that size cannot wrap.
    std::size_t pixel_offset_ = 0;
    // May hold fewer entries than the bit depth can address, and stays empty above 8 bits.
    std::vector<Bgr> colours_;
    std::array<Channel, 3> channels_{};  // red, green, blue
};

PackedPicture Reader::Read()
{
    ReadHeader();
    ReadColourTable();
    ReadMasks();
    PackedPicture out(static_cast<int>(width_), static_cast<int>(height_), top_down_);
    // Compression is tested before depth because run-length pictures also have at most 8 bits and
    // would otherwise be read as plain rows.
    if (compression_ == kRle8 || compression_ == kRle4)
        ReadRle(out);
    else if (bit_count_ <= 8)
        ReadIndexed(out);
    else if (bit_count_ == 24)
        Read24(out);
    else
        ReadMasked(out);
    return out;
}

void Reader::ReadHeader()
{
    if (file_.size() < 2 || file_[0] != 'B' || file_[1] != 'M') Fail("not a BMP file (no \"BM\" signature)");
    // The extra 4 bytes are the header size field, which is read next.
    if (file_.size() < kFileHeaderSize + 4) Fail("truncated BMP file: the headers are incomplete");
    header_size_ = U32(kFileHeaderSize);
    switch (header_size_) {
    case 12: case 16: case 20: case 24: case 32: case 36: case 42: case 46: case 48: case 60: case 64:
        os2_ = true;
        break;
    case 40: case 52: case 56: case 108: case 124:
        break;
    default:
        Fail("unsupported BMP header size " + std::to_string(header_size_));
    }
    // After this check any field inside header_size_ can be read directly. The smallest header of
    // the longer layout has 16 bytes, just enough to reach the bit count at offset 14.
    if (file_.size() < kFileHeaderSize + header_size_) Fail("truncated BMP file: the headers are incomplete");
    const std::size_t h = kFileHeaderSize;
    std::uint32_t planes;
    // This layout has unsigned 16-bit sizes, so it cannot mark a top-down picture, and no
    // compression field, so compression_ stays 0.
    if (header_size_ == 12) {
        width_ = U16(h + 4);
        height_ = U16(h + 6);
        planes = U16(h + 8);
        bit_count_ = U16(h + 10);
    } else {
        width_ = static_cast<std::int32_t>(U32(h + 4));
        const std::int32_t height = static_cast<std::int32_t>(U32(h + 8));
        // A negative height means that the top row is stored first. The value is widened before it
        // is negated, as -2147483648 has no positive 32-bit counterpart.
        top_down_ = height < 0;
        height_ = top_down_ ? -std::int64_t{height} : height;
        planes = U16(h + 12);
        bit_count_ = U16(h + 14);
        compression_ = Field32(16);
    }
    if (planes != 1) Fail("bad BMP header: " + std::to_string(planes) + " colour planes (must be 1)");
    // The message puts the sign back on the height, to show the number the file holds.
    if (width_ <= 0 || height_ <= 0)
        Fail("bad BMP header: width and height must be positive, not " + std::to_string(width_) + " x " +
             std::to_string(top_down_ ? -height_ : height_));
    CheckPictureSize(width_, height_, name_);

    if (compression_ == kJpeg && !os2_) Fail("unsupported BMP variant: embedded JPEG");
    if (compression_ == kPng) Fail("unsupported BMP variant: embedded PNG");
    if (os2_ && compression_ == kBitfields) Fail("unsupported BMP variant: OS/2 Huffman compression");
    if (os2_ && compression_ == kJpeg) Fail("unsupported BMP variant: RLE24 compression");
    // The depth later serves as a divisor and a shift count, so nothing else may get past here; 0
    // would divide by zero in ReadIndexed.
    switch (bit_count_) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        Fail("unsupported BMP bit depth " + std::to_string(bit_count_));
    }
    // Ties each compression to the depths its decoder can handle: kRle8 with 4 bits is refused,
    // kRgb goes with any depth accepted above.
    const bool ok = compression_ == kRgb || (compression_ == kRle8 && bit_count_ == 8) ||
                    (compression_ == kRle4 && bit_count_ == 4) ||
                    ((compression_ == kBitfields || compression_ == kAlphaBitfields) &&
                     (bit_count_ == 16 || bit_count_ == 32));
    if (!ok)
        Fail("unsupported BMP compression " + std::to_string(compression_) + " for " + std::to_string(bit_count_) +
             " bits per pixel");
    // ReadRle places rows from the bottom without looking at top_down_, so such a picture would
    // come out upside down.
    if (top_down_ && (compression_ == kRle8 || compression_ == kRle4))
        Fail("bad BMP header: RLE pictures cannot be stored top-down");

    pixel_offset_ = U32(2 + 8);  // bfOffBits
    // The lower bound keeps pixel_offset_ - table_offset in ReadColourTable from wrapping below
    // zero; the upper one leaves at least one byte of pixels.
    if (pixel_offset_ < kFileHeaderSize + header_size_ || pixel_offset_ >= file_.size())
        Fail("bad BMP header: pixel data offset " + std::to_string(pixel_offset_) + " is outside the file");
}

void Reader::ReadColourTable()
{
    if (bit_count_ > 8) return;
    // The 12-byte header goes with 3-byte entries, the others with 4-byte ones whose last byte is
    // ignored.
    const std::size_t entry = header_size_ == 12 ? 3 : 4;
    std::size_t table_offset = kFileHeaderSize + header_size_;
    const std::uint32_t used = Field32(32);
    const std::size_t full = std::size_t{1} << bit_count_;
    // Dividing the space left, rather than multiplying `used`, cannot overflow however large the
    // field is.
    if (used > (file_.size() - table_offset) / entry) Fail("bad BMP header: the colour table is larger than the file");
    // With 4 bits, a field of 10 gives 10 entries, while 0 or 300 gives the full 16.
    std::size_t count = used != 0 && used < full ? used : full;
    // An OS/2 1.x file may carry fewer entries than the depth allows: take
    // what lies between the header and the pixels.
    if (used == 0 && header_size_ == 12) count = std::min(full, (pixel_offset_ - table_offset) / entry);
    // Still needed after the check on `used`, because a field of 0 asks for the full table without
    // having been compared with the file.
    if (table_offset + count * entry > file_.size()) Fail("truncated BMP file: the colour table is incomplete");
    colours_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = file_.data() + table_offset + i * entry;
        colours_[i] = Bgr{p[0], p[1], p[2]};
    }
}

// Finds the lowest set bit, then the length of the run above it: 0x07E0 gives shift 5 and 6 bits.
// The test for 0 has to come first, as the search for a set bit would never end on an empty mask.
Channel Reader::MakeChannel(std::uint32_t mask, const char* what) const
{
    Channel c;
    c.mask = mask;
    if (mask == 0) Fail(std::string("bad BMP colour masks: the ") + what + " mask is empty");
    while (((mask >> c.shift) & 1) == 0) ++c.shift;
    while (c.shift + c.bits < 32 && ((mask >> (c.shift + c.bits)) & 1) != 0) ++c.bits;
    // What is left after the shift must be exactly the run: 0x0F0F counts 4 bits, and 0x0F0F is
    // not 0x0F, so it fails. A run of 32 is handled apart because shifting a 32-bit value by 32 is
    // undefined.
    if ((mask >> c.shift) != (c.bits == 32 ? ~0u : (std::uint32_t{1} << c.bits) - 1))
        Fail(std::string("bad BMP colour masks: the ") + what + " mask is not one run of bits");
    if (c.shift + c.bits > static_cast<int>(bit_count_))
        Fail(std::string("bad BMP colour masks: the ") + what + " mask lies outside the pixel");
    return c;
}

void Reader::ReadMasks()
{
    if (bit_count_ != 16 && bit_count_ != 32) return;
    std::uint32_t r, g, b;
    if (compression_ == kRgb) {
        if (bit_count_ == 16) {
            // Five bits a channel, with the top bit of the pixel unused.
            r = 0x7C00, g = 0x03E0, b = 0x001F;
        } else {
            r = 0xFF0000, g = 0xFF00, b = 0xFF;
        }
    } else if (header_size_ >= 52) {
        // Headers of this size have room for the masks themselves, at the same place where they
        // would follow a 40-byte header.
        r = Field32(40), g = Field32(44), b = Field32(48);
    } else {
        // The masks follow a 40-byte header (a fourth, alpha, for
        // compression 6).
        const std::size_t at = kFileHeaderSize + header_size_;
        if (at + 12 > file_.size()) Fail("truncated BMP file: the colour masks are incomplete");
        r = U32(at), g = U32(at + 4), b = U32(at + 8);
    }
    channels_ = {MakeChannel(r, "red"), MakeChannel(g, "green"), MakeChannel(b, "blue")};
    // A shared bit would feed two channels at once.
    if ((r & g) != 0 || (r & b) != 0 || (g & b) != 0) Fail("bad BMP colour masks: the masks overlap");
}

// Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes and a stride of 16. The row
// decoders read through raw pointers without further checks, so each must call this before
// touching a pixel.
std::size_t Reader::CheckRows() const
{
    const std::size_t stride = ((static_cast<std::size_t>(width_) * bit_count_ + 31) / 32) * 4;
    const std::size_t available = file_.size() - pixel_offset_;
    // The last row may lack its padding: some writers stop at the last pixel.
    const std::size_t last_row = (static_cast<std::size_t>(width_) * bit_count_ + 7) / 8;
    if (stride * static_cast<std::size_t>(height_ - 1) + last_row > available)
        Fail("truncated BMP file: " + std::to_string(available) + " bytes of pixels where " +
             std::to_string(stride * static_cast<std::size_t>(height_)) + " are needed");
    return stride;
}

// File row k (counted from the first stored row) is picture row
// top_down ? k : height - 1 - k.
void Reader::Put(PackedPicture& out, int x, int y, std::uint32_t index) const
{
    // Checked for each pixel because the table can be shorter than the depth allows. x and y are
    // not checked; the callers keep them inside the picture.
    if (index >= colours_.size())
        Fail("bad BMP pixels: colour index " + std::to_string(index) + " is past the " +
             std::to_string(colours_.size()) + "-entry colour table");
    std::uint8_t* p = out.Row(y) + 3 * x;
    const Bgr c = colours_[index];
    p[0] = c.b, p[1] = c.g, p[2] = c.r;
}

void Reader::ReadIndexed(PackedPicture& out) const
{
    const std::size_t stride = CheckRows();
    const std::uint32_t bits = bit_count_;
    const std::uint32_t per_byte = 8 / bits;
    const std::uint32_t value_mask = (1u << bits) - 1;
    for (int k = 0; k < out.height(); ++k) {
        const int y = top_down_ ? k : out.height() - 1 - k;
        const std::uint8_t* row = file_.data() + pixel_offset_ + static_cast<std::size_t>(k) * stride;
        for (int x = 0; x < out.width(); ++x) {
            const std::uint32_t byte = row[static_cast<std::uint32_t>(x) / per_byte];
            // The leftmost pixel sits in the highest bits. With 4 bits, x = 2 reads byte 1 with
            // shift 4 and x = 3 the same byte with shift 0.
            const std::uint32_t shift = 8 - bits * (static_cast<std::uint32_t>(x) % per_byte + 1);
            Put(out, x, y, (byte >> shift) & value_mask);
        }
    }
}

// RLE8 and RLE4: pairs (count, value) or escapes 0,0 end of row, 0,1 end of
// picture, 0,2 dx dy delta, 0,n n literal values (padded to 2 bytes).
// Pixels never painted stay colour 0 of the table. Rows run bottom-up.
void Reader::ReadRle(PackedPicture& out) const
{
    const bool four = compression_ == kRle4;
    const std::size_t end = file_.size();
    std::size_t at = pixel_offset_;
    const int w = out.width(), h = out.height();
    // Painted beforehand since deltas, early row ends and cut data can skip pixels.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Put(out, x, y, 0);
    int x = 0, k = 0;  // k: file row, from the bottom
    // Paints one pixel and steps right. x may rest at w after a full row; only painting there
    // fails, because runs do not wrap to the next row.
    auto put = [&](std::uint32_t index) {
        if (x >= w || k >= h) Fail("bad BMP RLE data: a run goes past the edge of the picture");
        Put(out, x, h - 1 - k, index);
        ++x;
    };
    while (true) {
        if (at + 2 > end) return;  // data cut short: the rest stays colour 0
        const std::uint32_t count = file_[at], value = file_[at + 1];
        at += 2;
        if (count > 0) {
            // For RLE4 the two halves of the byte take turns: count 5 with value 0x12 paints 1, 2,
            // 1, 2, 1.
            for (std::uint32_t i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
            continue;
        }
        if (value == 0) {  // end of row
            x = 0;
            // k may reach h here, as a file can end its last row before it ends the picture.
            ++k;
        } else if (value == 1) {  // end of picture
            return;
        } else if (value == 2) {  // delta
            if (at + 2 > end) return;
            x += file_[at];
            k += file_[at + 1];
            at += 2;
            // Landing exactly on w or h is allowed, since nothing is painted until the next run,
            // and `put` checks that.
            if (x > w || k > h) Fail("bad BMP RLE data: a delta moves past the edge of the picture");
        } else {  // literal run
            // Five RLE4 literals take 3 bytes, and `at` then moves on by 4 to stay on a 2-byte
            // step.
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > end) Fail("truncated BMP file: RLE data ends inside a literal run");
            for (std::uint32_t i = 0; i < value; ++i) {
                const std::uint32_t byte = file_[at + (four ? i / 2 : i)];
                put(four ? (i % 2 == 0 ? byte >> 4 : byte & 15) : byte);
            }
            // The padding byte may lie past the end of the file; the length test at the top of the
            // loop then ends the picture.
            at += (bytes + 1) & ~std::size_t{1};
        }
        if (k > h) Fail("bad BMP RLE data: more rows than the picture has");
    }
}

void Reader::ReadMasked(PackedPicture& out) const
{
    const std::size_t stride = CheckRows();
    const std::size_t bytes = bit_count_ / 8;
    for (int k = 0; k < out.height(); ++k) {
        const int y = top_down_ ? k : out.height() - 1 - k;
        const std::uint8_t* row = file_.data() + pixel_offset_ + static_cast<std::size_t>(k) * stride;
        std::uint8_t* o = out.Row(y);
        for (int x = 0; x < out.width(); ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * bytes;
            std::uint32_t v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
            // Read only for 32-bit pixels: with 16 bits these bytes belong to the next pixel, or
            // lie past the file after the last one.
            if (bytes == 4) v |= std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
            // The channels are stored red first and the picture blue first, hence the reversed
            // indices.
            o[3 * x] = channels_[2].Extract(v);
            o[3 * x + 1] = channels_[1].Extract(v);
            o[3 * x + 2] = channels_[0].Extract(v);
        }
    }
}

// The file's pixels already have the picture's byte order, so whole rows are copied, without the
// padding that the stride includes.
void Reader::Read24(PackedPicture& out) const
{
    const std::size_t stride = CheckRows();
    const std::size_t row_bytes = static_cast<std::size_t>(out.width()) * 3;
    for (int k = 0; k < out.height(); ++k) {
        const int y = top_down_ ? k : out.height() - 1 - k;
        std::copy_n(file_.data() + pixel_offset_ + static_cast<std::size_t>(k) * stride, row_bytes, out.Row(y));
    }
}

}  // namespace

PackedPicture ReadBmp(const std::vector<std::uint8_t>& file, const std::string& name)
{
    return Reader(file, name).Read();
}

}  // namespace morvex::render
