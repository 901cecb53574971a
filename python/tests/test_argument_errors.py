"""Every misuse raises TypeError or ValueError naming the argument, before
anything is written."""
import numpy as np
import pytest

import morvex

FROM = np.zeros((4, 6, 3), np.uint8)
TO = np.full((4, 6, 3), 255, np.uint8)
SHARED = np.zeros((8, 6, 3), np.uint8)  # two pictures' worth of rows

# (call, error, start of the message); every call paints into `out` when it
# paints at all.
PAINT_CASES = {
    "unknown slug": (lambda out: morvex.paint("spiral", FROM, TO, 0, 1, out=out), ValueError,
                     "transition: no transition named 'spiral'"),
    "index past the catalogue": (lambda out: morvex.paint(len(morvex.transitions()), FROM, TO, 0, 1, out=out),
                                 ValueError, "transition: expected an index from 0 to 20"),
    "negative index": (lambda out: morvex.paint(-1, FROM, TO, 0, 1, out=out), ValueError, "transition:"),
    "float transition": (lambda out: morvex.paint(1.0, FROM, TO, 0, 1, out=out), TypeError,
                         "transition: expected an index (int) or a slug (str), got float"),
    "bool transition": (lambda out: morvex.paint(True, FROM, TO, 0, 1, out=out), TypeError, "transition:"),
    "a = b": (lambda out: morvex.paint(0, FROM, TO, 5, 5, out=out), ValueError,
              "a: expected a whole number from 0 to 4, got 5"),
    "negative a": (lambda out: morvex.paint(0, FROM, TO, -1, 5, out=out), ValueError, "a:"),
    "huge a": (lambda out: morvex.paint(0, FROM, TO, 2**70, 5, out=out), ValueError, "a:"),
    "float a": (lambda out: morvex.paint(0, FROM, TO, 1.0, 5, out=out), TypeError, "a: expected an integer"),
    "b = 0": (lambda out: morvex.paint(0, FROM, TO, 0, 0, out=out), ValueError,
              "b: expected a whole number from 1 to 31, got 0"),
    "b past the frame limit": (lambda out: morvex.paint(0, FROM, TO, 0, 32, out=out), ValueError, "b:"),
    "b None": (lambda out: morvex.paint(0, FROM, TO, 0, None, out=out), TypeError, "b:"),
    "float pixels": (lambda out: morvex.paint(0, FROM.astype(np.float32), TO, 0, 1, out=out), TypeError,
                     "from_: expected uint8 pixels, got dtype float32"),
    "16-bit pixels": (lambda out: morvex.paint(0, FROM, TO.astype(np.uint16), 0, 1, out=out), TypeError,
                      "to: expected uint8 pixels, got dtype uint16; convert the picture to 8 bits a channel first"),
    "a file name": (lambda out: morvex.paint(0, "from.jpg", TO, 0, 1, out=out), TypeError,
                    "from_: expected a picture, an H x W x 3 or H x W x 4 array of uint8, got str; read the file "
                    "into an array first"),
    "None, as cv2.imread gives for a file it cannot read": (
        lambda out: morvex.paint(0, FROM, None, 0, 1, out=out), TypeError,
        "to: expected a picture, an H x W x 3 or H x W x 4 array of uint8, got None (cv2.imread gives None"),
    "grey picture": (lambda out: morvex.paint(0, FROM[..., 0], TO, 0, 1, out=out), ValueError,
                     "from_: expected an H x W x 3 or H x W x 4 array, got shape (4, 6); convert a greyscale, "
                     "palette or grey-and-alpha picture to RGB first"),
    "a side past 2^31 - 1": (lambda out: morvex.paint(0, np.lib.stride_tricks.as_strided(
        FROM, shape=(1, 2**31, 3), strides=(0, 0, 1)), TO, 0, 1, out=out), ValueError,
        "from_: sides up to 2147483647 pixels"),
    "two channels": (lambda out: morvex.paint(0, FROM, TO[..., :2], 0, 1, out=out), ValueError, "to:"),
    "sizes differ": (lambda out: morvex.paint(0, FROM, TO[:3], 0, 1, out=out), ValueError,
                     "to: shape (3, 6, 3) differs from from_'s (4, 6, 3)"),
    "channel counts differ": (lambda out: morvex.paint(0, FROM, np.zeros((4, 6, 4), np.uint8), 0, 1, out=out),
                              ValueError, "to:"),
    "channels of another count": (lambda out: morvex.paint(0, FROM, TO, 0, 1, out=out, channels="RGBA"),
                                  ValueError, "channels: expected 'RGB' or 'BGR' for 3-channel pictures"),
    "channels in lower case": (lambda out: morvex.paint(0, FROM, TO, 0, 1, out=out, channels="rgb"), ValueError,
                               "channels:"),
    "channels as a number": (lambda out: morvex.paint(0, FROM, TO, 0, 1, out=out, channels=3), TypeError,
                             "channels:"),
    "out of another shape": (lambda out: morvex.paint(0, FROM, TO, 0, 1, out=out[:3]), ValueError,
                             "out: expected the pictures' shape (4, 6, 3), got (3, 6, 3)"),
    "out of another dtype": (lambda out: morvex.paint(0, FROM, TO, 0, 1, out=out.view(np.int8)), TypeError,
                             "out:"),
    "out a list": (lambda out: morvex.paint(0, FROM, TO, 0, 1, out=out.tolist()), TypeError,
                   "out: expected a numpy.ndarray, got list"),
    "out read-only": (lambda out: morvex.paint(0, FROM, TO, 0, 1, out=np.broadcast_to(out, out.shape)), ValueError,
                      "out: the array is read-only"),
    "out the from-picture": (lambda out: morvex.paint(0, out, TO, 0, 1, out=out), ValueError,
                             "out: shares memory with from_"),
    "out overlapping the to-picture": (lambda out: morvex.paint(0, FROM, SHARED[2:6], 0, 1, out=SHARED[4:]),
                                       ValueError, "out: shares memory with to"),
    "pair of two sizes": (lambda out: morvex.Pair(FROM, TO[:, :5]), ValueError, "to: shape (4, 5, 3)"),
    "pair frame out of range": (lambda out: morvex.Pair(FROM, TO).paint(0, 0, 40, out=out), ValueError, "b:"),
    "frames of no frame": (lambda out: morvex.frames(0, FROM, TO, 0), ValueError, "b:"),
    "pair frames of an unknown slug": (lambda out: morvex.Pair(FROM, TO).frames("spiral"), ValueError,
                                       "transition:"),
}


@pytest.mark.parametrize("case", PAINT_CASES)
def test_misuse_raises_naming_the_argument(case):
    call, error, message = PAINT_CASES[case]
    out = np.full(FROM.shape, 7, np.uint8)
    SHARED[:] = 7
    with pytest.raises(error) as raised:
        call(out)
    assert str(raised.value).startswith(message)
    assert (out == 7).all() and (SHARED == 7).all(), "written before the error"
