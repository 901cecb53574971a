/*
 * example_host.c - a complete morvex host, C89 (and C++).
 *
 * Loads morvex.dll from the path it is given, lists the transitions with
 * their Unicode names, paints every transition between two pictures of its
 * own making, frame by frame, and, if asked, writes one frame as a .bmp
 * file. With --self-test it checks every frame reference-frames.txt
 * lists, of those two pictures stored bottom-up and top-down, instead.
 * Build it for the DLL's
 * architecture (x86 with x86/morvex.dll, x64 with x64/morvex.dll):
 *
 *   cl example_host.c /I include user32.lib
 *   x86_64-w64-mingw32-gcc -std=c89 -Iinclude example_host.c -o example_host.exe
 *
 * usage: example_host PATH\TO\morvex.dll [FRAME.bmp]
 *        example_host --self-test PATH\TO\morvex.dll PATH\TO\reference-frames.txt
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "morvex/npi.h"

#define FRAMES 15        /* frames per transition: 1 ... NPI_MAX_FRAMES */
#define SAVED_FRAME 7    /* the frame written to FRAME.bmp */
#define SAVED_TRANSITION 4

/* The seven exports, resolved by name. */
typedef struct Plugin {
    HMODULE module;
    npiGetSupportedVerFn get_supported_ver;
    npiGetCopyrightFn get_copyright;
    npiGetTransitionInfoFn get_transition_info;
    npiInitializeFn initialize;
    npiGetFrameFn get_frame;
    npiCloseHandleFn close_handle;
    npiConfigDialogFn config_dialog;
} Plugin;

static int LoadPlugin(const char* path, Plugin* plugin)
{
    plugin->module = LoadLibraryA(path);
    if (plugin->module == NULL) {
        DWORD error = GetLastError();
        fprintf(stderr, "%s: cannot load (error %lu%s)\n", path, (unsigned long)error,
                error == ERROR_BAD_EXE_FORMAT ? ": the DLL is for the other architecture" : "");
        return 0;
    }
    plugin->get_supported_ver = NPI_PROC(npiGetSupportedVerFn, GetProcAddress(plugin->module, "npiGetSupportedVer"));
    plugin->get_copyright = NPI_PROC(npiGetCopyrightFn, GetProcAddress(plugin->module, "npiGetCopyright"));
    plugin->get_transition_info =
        NPI_PROC(npiGetTransitionInfoFn, GetProcAddress(plugin->module, "npiGetTransitionInfo"));
    plugin->initialize = NPI_PROC(npiInitializeFn, GetProcAddress(plugin->module, "npiInitialize"));
    plugin->get_frame = NPI_PROC(npiGetFrameFn, GetProcAddress(plugin->module, "npiGetFrame"));
    plugin->close_handle = NPI_PROC(npiCloseHandleFn, GetProcAddress(plugin->module, "npiCloseHandle"));
    plugin->config_dialog = NPI_PROC(npiConfigDialogFn, GetProcAddress(plugin->module, "npiConfigDialog"));
    if (plugin->get_supported_ver == NULL || plugin->get_copyright == NULL || plugin->get_transition_info == NULL ||
        plugin->initialize == NULL || plugin->get_frame == NULL || plugin->close_handle == NULL ||
        plugin->config_dialog == NULL) {
        fprintf(stderr, "%s: not a morvex plug-in (an export is missing)\n", path);
        FreeLibrary(plugin->module);
        return 0;
    }
    if (plugin->get_supported_ver() != NPI_SUPPORTED_VERSION) {
        fprintf(stderr, "%s: interface version 0x%08lx, expected 0x%08lx\n", path,
                (unsigned long)plugin->get_supported_ver(), (unsigned long)NPI_SUPPORTED_VERSION);
        FreeLibrary(plugin->module);
        return 0;
    }
    return 1;
}

/* Bytes of one stored row of a 24-bit picture: 3 per pixel, padded to a
 * multiple of 4. */
static DWORD RowBytes(LONG width)
{
    return ((24u * (DWORD)width + 31u) >> 3) & ~3u;
}

/* A packed 24-bit DIB, header and rows in one block, painted with a
 * diagonal gradient of one colour, stored bottom-up or top-down (the same
 * pixels either way). Both pictures of a transition have the same size: a
 * host scales the to-picture to the from-picture's size before handing
 * them over. */
static unsigned char* MakePicture(LONG width, LONG height, int top_down, int red, int green, int blue)
{
    DWORD stride = RowBytes(width);
    unsigned char* picture = (unsigned char*)malloc(sizeof(BITMAPINFOHEADER) + stride * (DWORD)height);
    BITMAPINFOHEADER* header = (BITMAPINFOHEADER*)picture;
    LONG x, y;
    if (picture == NULL) return NULL;
    memset(picture, 0, sizeof(BITMAPINFOHEADER) + stride * (DWORD)height); /* header and row padding */
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = top_down ? -height : height; /* positive: the bottom row is stored first */
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    for (y = 0; y < height; ++y) { /* y counted from the bottom row */
        unsigned char* row = picture + sizeof(BITMAPINFOHEADER) + stride * (DWORD)(top_down ? height - 1 - y : y);
        for (x = 0; x < width; ++x) {
            int shade = (int)(128 + 127 * (x + y) / (width + height));
            row[3 * x + 0] = (unsigned char)(blue * shade / 255); /* blue, green, red */
            row[3 * x + 1] = (unsigned char)(green * shade / 255);
            row[3 * x + 2] = (unsigned char)(red * shade / 255);
        }
    }
    return picture;
}

/* Where the pixel rows of a packed DIB start: after the header, the three
 * masks that follow a 40-byte header with BI_BITFIELDS, and the colour
 * table (biClrUsed entries of 4 bytes; when 0, 2^biBitCount for 8 bits
 * and fewer). */
static DWORD PixelOffset(const BITMAPINFOHEADER* header)
{
    DWORD offset = header->biSize, colours = header->biClrUsed;
    if (header->biCompression == BI_BITFIELDS && header->biSize == sizeof(BITMAPINFOHEADER)) offset += 12;
    if (colours == 0 && header->biBitCount <= 8) colours = (DWORD)1 << header->biBitCount;
    return offset + 4 * colours;
}

/* A frame is a packed DIB like the from-picture: a .bmp file is a file
 * header followed by exactly those bytes. */
static int WriteBmp(const char* path, const unsigned char* frame, DWORD size)
{
    BITMAPFILEHEADER file;
    FILE* out = fopen(path, "wb");
    int ok;
    if (out == NULL) return 0;
    memset(&file, 0, sizeof file);
    file.bfType = 0x4D42; /* "BM" */
    file.bfSize = (DWORD)sizeof file + size;
    file.bfOffBits = (DWORD)sizeof file + PixelOffset((const BITMAPINFOHEADER*)frame);
    ok = fwrite(&file, sizeof file, 1, out) == 1 && fwrite(frame, 1, size, out) == size;
    return fclose(out) == 0 && ok;
}

/* Paints all FRAMES frames of one transition; returns how many were
 * painted (and saved, where asked). A real host would show each one, for instance with
 * StretchDIBits(dc, ..., frame + PixelOffset(header), (BITMAPINFO*)frame, ...). */
static int PlayTransition(const Plugin* plugin, int32_t index, const unsigned char* from,
                          const unsigned char* to, const char* bmp_path)
{
    NpiHandle handle;
    int32_t size;
    unsigned char* frame;
    uint32_t a;
    int painted = 0;

    handle = plugin->initialize(from, to, index); /* private copies: from and to may be freed now */
    if (handle == 0) {
        /* The last error says why: ERROR_NOT_ENOUGH_MEMORY, ERROR_NOT_SUPPORTED, ... */
        fprintf(stderr, "transition %ld: refused (error %lu)\n", (long)index, (unsigned long)GetLastError());
        return 0;
    }
    size = plugin->get_frame(handle, 0, 0, NULL); /* bytes per frame */
    frame = size > 0 ? (unsigned char*)malloc((size_t)size) : NULL;
    if (frame != NULL) {
        for (a = 0; a < FRAMES; ++a) {
            int32_t result = plugin->get_frame(handle, a, FRAMES, frame);
            if (result == NPI_OK) {
                ++painted;
                if (bmp_path != NULL && index == SAVED_TRANSITION && a == SAVED_FRAME &&
                    !WriteBmp(bmp_path, frame, (DWORD)size)) {
                    fprintf(stderr, "%s: cannot write the frame\n", bmp_path);
                    --painted;
                }
            } else {
                fprintf(stderr, "transition %ld, frame %lu: code %ld\n", (long)index, (unsigned long)a,
                        (long)result);
            }
        }
        free(frame);
    }
    plugin->close_handle(handle);
    return painted;
}

/* CRC-32 as zip and PNG compute it (reflected polynomial 0xEDB88320), the
 * checksum of reference-frames.txt; bit by bit, which is short and fast
 * enough for a few hundred small frames. */
static unsigned long Crc32(const unsigned char* bytes, size_t count)
{
    unsigned long crc = 0xFFFFFFFFul;
    size_t i;
    int bit;
    for (i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320ul & (0ul - (crc & 1ul)));
    }
    return (crc ^ 0xFFFFFFFFul) & 0xFFFFFFFFul;
}

/* Paints every frame reference-frames.txt lists ("transition a b crc32"
 * lines after # comments, a fifth word top-down for the pictures stored
 * top-down) into a buffer cleared to 0 and compares its CRC-32; returns 1
 * when every frame matches. pictures[0] are the from- and to-picture
 * stored bottom-up, pictures[1] the same stored top-down. */
static int SelfTest(const Plugin* plugin, const char* path, unsigned char* pictures[2][2])
{
    char line[256];
    int checked = 0, wrong = 0;
    FILE* in = fopen(path, "r");
    if (in == NULL) {
        fprintf(stderr, "%s: cannot open\n", path);
        return 0;
    }
    while (fgets(line, sizeof line, in) != NULL) {
        long index;
        unsigned long a, b, want, got = 0;
        char storage[16];
        int words, top_down;
        NpiHandle handle;
        int32_t size, result = NPI_FAILED;
        unsigned char* frame;
        if (line[0] == '#' || line[0] == '\n') continue;
        words = sscanf(line, "%ld %lu %lu %lx %15s", &index, &a, &b, &want, storage);
        top_down = words == 5 && strcmp(storage, "top-down") == 0;
        if (words != 4 && !top_down) {
            fprintf(stderr, "%s: not a reference line: %s", path, line);
            ++wrong;
            break;
        }
        handle = plugin->initialize(pictures[top_down][0], pictures[top_down][1], (int32_t)index);
        size = handle != 0 ? plugin->get_frame(handle, 0, 0, NULL) : 0;
        frame = size > 0 ? (unsigned char*)calloc((size_t)size, 1) : NULL;
        if (frame != NULL) {
            result = plugin->get_frame(handle, (uint32_t)a, (uint32_t)b, frame);
            got = Crc32(frame, (size_t)size);
            free(frame);
        }
        plugin->close_handle(handle);
        ++checked;
        if (result != NPI_OK || got != want) {
            fprintf(stderr, "transition %ld, frame %lu of %lu: code %ld, CRC-32 %08lx, expected %08lx\n", index, a, b,
                    (long)result, got, want);
            ++wrong;
        }
    }
    fclose(in);
    printf("self-test: %d frames checked against %s, %d differ\n", checked, path, wrong);
    return checked > 0 && wrong == 0;
}

int main(int argc, char** argv)
{
    Plugin plugin;
    char copyright[NPI_COPYRIGHT_SIZE];
    TransitionInfo info;
    unsigned char* pictures[2][2]; /* bottom-up, top-down; from, to */
    int32_t count, index;
    int failures = 0;
    int self_test = argc == 4 && strcmp(argv[1], "--self-test") == 0;

    if (!self_test && (argc < 2 || argc > 3 || argv[1][0] == '-')) {
        fprintf(stderr, "usage: %s PATH\\TO\\morvex.dll [FRAME.bmp]\n"
                        "       %s --self-test PATH\\TO\\morvex.dll PATH\\TO\\reference-frames.txt\n",
                argv[0], argv[0]);
        return 2;
    }
    if (!LoadPlugin(argv[self_test ? 2 : 1], &plugin)) return 1;
    SetConsoleOutputCP(CP_UTF8); /* the names below are printed as UTF-8 */

    if (plugin.get_copyright(copyright, sizeof copyright) == NPI_OK) printf("%s\n", copyright);
    count = plugin.get_transition_info(0, NULL);
    printf("%ld transitions\n", (long)count);

    /* 50 pixels make 150 bytes of a row, padded to 152 in storage. */
    pictures[0][0] = MakePicture(50, 30, 0, 255, 128, 0);
    pictures[0][1] = MakePicture(50, 30, 0, 0, 96, 255);
    pictures[1][0] = MakePicture(50, 30, 1, 255, 128, 0);
    pictures[1][1] = MakePicture(50, 30, 1, 0, 96, 255);
    if (pictures[0][0] == NULL || pictures[0][1] == NULL || pictures[1][0] == NULL || pictures[1][1] == NULL) {
        fprintf(stderr, "out of memory\n");
        return 1;
    }
    if (self_test) {
        failures = !SelfTest(&plugin, argv[3], pictures);
        count = 0; /* nothing more to paint */
    }
    for (index = 0; index < count; ++index) {
        WCHAR name[64];
        char utf8[192];
        int painted;
        if (plugin.get_transition_info(index, &info) != NPI_OK) {
            ++failures;
            continue;
        }
        /* info.name is the ANSI name; the Unicode one reads right in any
         * locale: string NPI_NAME_STRING_ID (30001) + index of the DLL's
         * string table (NPI_SLUG_STRING_ID and NPI_DESCRIPTION_STRING_ID
         * give the ASCII slug and the English description). */
        if (LoadStringW(plugin.module, (UINT)(NPI_NAME_STRING_ID + index), name, 64) <= 0 ||
            WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8, (int)sizeof utf8, NULL, NULL) == 0)
            strcpy(utf8, info.name);
        painted = PlayTransition(&plugin, index, pictures[0][0], pictures[0][1], argc == 3 ? argv[2] : NULL);
        printf("%2ld %s (up to %u frames): %d frames painted\n", (long)index, utf8,
               (unsigned)info.max_frames, painted);
        if (painted != FRAMES) ++failures;
    }
    for (index = 0; index < 4; ++index) free(pictures[index / 2][index % 2]);
    FreeLibrary(plugin.module);
    return failures == 0 ? 0 : 1;
}
