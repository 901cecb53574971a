/* The example host's WriteBmp (docs/example_host.c, compiled here whole,
 * its main renamed) on frames whose pixel rows do not follow a bare
 * 40-byte header: a .bmp file's bfOffBits must point at the rows, after
 * the masks of a 40-byte BI_BITFIELDS header and any colour table, as the
 * host guide's size rule places them.
 *
 * usage: example_host_pixel_offset (in a folder it may write to) */
#define main example_host_main
#include "example_host.c"
#undef main

static DWORD ReadDword(const unsigned char* p)
{
    return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
}

int main(void)
{
    /* A 2 x 2 24-bit frame: its header's size, compression and colour
     * count, and where its rows start. */
    static const struct {
        DWORD header, compression, colours, rows_at;
    } cases[] = {
        {40, BI_RGB, 0, 40},
        {40, BI_BITFIELDS, 0, 52},  /* three masks after the header */
        {40, BI_RGB, 3, 52},        /* a colour table of three entries */
        {124, BI_BITFIELDS, 0, 124} /* the masks inside a version 5 header */
    };
    const char* path = "pixel_offset.bmp";
    unsigned char frame[124 + 12 + 16], file[sizeof frame + 14];
    int failures = 0;
    size_t i;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        BITMAPINFOHEADER* header = (BITMAPINFOHEADER*)frame;
        DWORD size = cases[i].rows_at + 16, offset;
        FILE* in;
        memset(frame, 0, sizeof frame);
        header->biSize = cases[i].header;
        header->biWidth = 2;
        header->biHeight = 2;
        header->biPlanes = 1;
        header->biBitCount = 24;
        header->biCompression = cases[i].compression;
        header->biClrUsed = cases[i].colours;
        memset(frame + cases[i].rows_at, 0xA5, 16);
        in = NULL;
        if (!WriteBmp(path, frame, size) || (in = fopen(path, "rb")) == NULL || fread(file, 1, 14 + size, in) != 14 + size) {
            printf("case %u: the frame was not written whole\n", (unsigned)i);
            ++failures;
        } else if ((offset = ReadDword(file + 10)) != 14 + cases[i].rows_at || file[offset] != 0xA5) {
            printf("case %u: bfOffBits %lu, the rows start at %lu\n", (unsigned)i, (unsigned long)offset,
                   (unsigned long)(14 + cases[i].rows_at));
            ++failures;
        }
        if (in != NULL) fclose(in);
    }
    printf("example_host_pixel_offset: %d failures\n", failures);
    return failures == 0 ? 0 : 1;
}
