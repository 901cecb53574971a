/* The two pictures of docs/reference-frames.txt, made as the example host
 * makes them (docs/example_host.c, MakePicture), and the CRC-32 the file
 * lists. Plain C89 that needs no C library, for every host the tests
 * build: C++ and C, with and without a runtime. */
#ifndef MORVEX_TESTS_SUPPORT_REFERENCE_PICTURES_H
#define MORVEX_TESTS_SUPPORT_REFERENCE_PICTURES_H

#include "morvex/npi.h"

#define REFERENCE_WIDTH 50
#define REFERENCE_HEIGHT 30
#define REFERENCE_STRIDE 152 /* 150 bytes of pixels padded to a multiple of 4 */
#define REFERENCE_PICTURE_SIZE (40 + REFERENCE_STRIDE * REFERENCE_HEIGHT)

/* Which picture: the from-picture is orange, the to-picture blue. */
#define REFERENCE_FROM 0
#define REFERENCE_TO 1

/* Writes REFERENCE_PICTURE_SIZE bytes: a packed 24-bit DIB, header fields
 * other than size, width, height, planes and depth 0, padding bytes 0;
 * pixel (x, y), y counted from the bottom row, is colour x shade / 255
 * per channel with shade = 128 + 127 (x + y) / (width + height), integer
 * division. Stored bottom-up (biHeight 30) or top-down (biHeight -30,
 * the same pixels with the top row first). */
NPI_HELPER void MakeReferencePicture(unsigned char* picture, int which, int top_down)
{
    const int red = which == REFERENCE_FROM ? 255 : 0, green = which == REFERENCE_FROM ? 128 : 96,
              blue = which == REFERENCE_FROM ? 0 : 255;
    uint32_t height = top_down ? 0u - (uint32_t)REFERENCE_HEIGHT : (uint32_t)REFERENCE_HEIGHT;
    int i, x, row;
    for (i = 0; i < REFERENCE_PICTURE_SIZE; ++i) picture[i] = 0;
    picture[0] = 40;
    picture[4] = REFERENCE_WIDTH;
    for (i = 0; i < 4; ++i) picture[8 + i] = (unsigned char)(height >> (8 * i));
    picture[12] = 1;
    picture[14] = 24;
    for (row = 0; row < REFERENCE_HEIGHT; ++row) {
        unsigned char* stored = picture + 40 + REFERENCE_STRIDE * row;
        const int y = top_down ? REFERENCE_HEIGHT - 1 - row : row;
        for (x = 0; x < REFERENCE_WIDTH; ++x) {
            const int shade = 128 + 127 * (x + y) / (REFERENCE_WIDTH + REFERENCE_HEIGHT);
            stored[3 * x + 0] = (unsigned char)(blue * shade / 255);
            stored[3 * x + 1] = (unsigned char)(green * shade / 255);
            stored[3 * x + 2] = (unsigned char)(red * shade / 255);
        }
    }
}

/* CRC-32 as zip and PNG compute it (reflected polynomial 0xEDB88320). */
NPI_HELPER uint32_t ReferenceCrc32(const unsigned char* bytes, uint32_t count)
{
    uint32_t crc = 0xFFFFFFFFu, i;
    int bit;
    for (i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

#endif
