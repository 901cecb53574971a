/* A program linked to morvex through its CMake or pkg-config package:
 * paints frame 7 of 15 of the circle (transition 4) between the reference
 * pictures and prints that frame's line of reference-frames.txt, which
 * the test looks up in the file.
 *
 * usage: consumer */
#include <stdio.h>

#include "morvex/npi.h"
#include "support/reference_pictures.h"

int main(void)
{
    static unsigned char from[REFERENCE_PICTURE_SIZE], to[REFERENCE_PICTURE_SIZE], frame[REFERENCE_PICTURE_SIZE];
    NpiHandle handle;
    int32_t painted;
    MakeReferencePicture(from, REFERENCE_FROM, 0);
    MakeReferencePicture(to, REFERENCE_TO, 0);
    handle = npiInitialize(from, to, 4);
    if (handle == 0 || npiGetFrame(handle, 0, 0, NULL) != REFERENCE_PICTURE_SIZE) {
        fprintf(stderr, "consumer: the plug-in refused the pictures\n");
        return 1;
    }
    painted = npiGetFrame(handle, 7, 15, frame);
    npiCloseHandle(handle);
    if (painted != NPI_OK) {
        fprintf(stderr, "consumer: frame 7 of 15: code %ld\n", (long)painted);
        return 1;
    }
    printf("4 7 15 %08lx\n", (unsigned long)ReferenceCrc32(frame, REFERENCE_PICTURE_SIZE));
    return 0;
}
