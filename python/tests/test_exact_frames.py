"""Every transition's frames equal the native library's DIB frames (colour
bytes; alpha 255), for pictures and frames stored every way NumPy stores
them."""
import functools

import numpy as np
import pytest

import morvex
from native_library import NativeLibrary
from pictures import STORAGES, empty_frame_like, random_picture, stored

TRANSITIONS = range(NativeLibrary().transition_count())
SIZES = [(1, 1), (2, 9), (7, 5), (20, 33)]  # H x W: odd widths pad DIB rows
FRAMES = [(0, 1), *((a, 7) for a in range(7)), (0, 31), (15, 31), (30, 31)]
CHANNEL_ORDERS = [None, "BGR", "RGBA", "BGRA"]  # None: RGB
# (the pictures' storage, the frame's): out=None is a new array.
LAYOUTS = [(storage, storage) for storage in STORAGES] + [
    ("contiguous", None),
    ("contiguous", "bottom-up rows"),
    ("bottom-up rows", "padded rows"),
    ("padded rows", "contiguous"),
    ("fortran order", "every other pixel"),
]


def pictures(size, channels):
    """From- and to-picture; their first three bytes of each pixel do not depend on `channels`."""
    height, width = size
    colour = [random_picture(height, width, 3, seed) for seed in (1, 2)]
    if channels == 3:
        return colour
    return [np.concatenate([c, random_picture(height, width, 1, seed)], axis=2) for c, seed in zip(colour, (3, 4))]


@functools.lru_cache(maxsize=None)
def native_frames(index, size):
    return NativeLibrary().frames(index, *pictures(size, 3), FRAMES)


def expected_frame(native_frame, channels):
    if channels == 3:
        return native_frame
    return np.concatenate([native_frame, np.full(native_frame.shape[:2] + (1,), 255, np.uint8)], axis=2)


@pytest.mark.parametrize("pictures_storage, frame_storage", LAYOUTS, ids=lambda s: str(s))
@pytest.mark.parametrize("channels", CHANNEL_ORDERS, ids=str)
@pytest.mark.parametrize("size", SIZES, ids=lambda s: f"{s[0]}x{s[1]}")
@pytest.mark.parametrize("index", TRANSITIONS)
def test_frames_equal_the_native_librarys(index, size, channels, pictures_storage, frame_storage):
    count = 3 if channels in (None, "BGR") else 4
    from_, to = (stored(p, pictures_storage) for p in pictures(size, count))
    for (a, b), native_frame in zip(FRAMES, native_frames(index, size)):
        out = None if frame_storage is None else empty_frame_like(from_, frame_storage)
        frame = morvex.paint(index, from_, to, a, b, out=out, channels=channels)
        assert frame is out or out is None
        np.testing.assert_array_equal(frame, expected_frame(native_frame, count), err_msg=f"frame {a} of {b}")


@pytest.mark.parametrize("index", TRANSITIONS)
def test_broadcast_pictures_are_read_as_their_values(index, native):
    # A solid colour as NumPy broadcasts it: every row and pixel at the same address.
    from_ = random_picture(6, 10, 3, 5)
    to = np.broadcast_to(np.array([10, 200, 30], np.uint8), from_.shape)
    (expected,) = native.frames(index, from_, np.ascontiguousarray(to), [(2, 5)])
    np.testing.assert_array_equal(morvex.paint(index, from_, to, 2, 5), expected)
