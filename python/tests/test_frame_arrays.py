"""What paint does with the arrays it is given: out is the frame, written
in place without allocating; nothing outside it is touched."""
import tracemalloc

import numpy as np
import pytest

import morvex
from native_library import NativeLibrary
from pictures import random_picture

TRANSITIONS = range(NativeLibrary().transition_count())


def traced_peak(call):
    tracemalloc.start()
    try:
        call()
        return tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()


@pytest.mark.parametrize("channels", [3, 4])
def test_painting_into_out_allocates_no_frame(channels):
    from_ = random_picture(256, 256, channels, 1)
    to = random_picture(256, 256, channels, 2)
    out = np.empty_like(from_)
    frame_bytes = from_.nbytes
    # The measure sees a frame's allocation: painting without out makes one.
    assert traced_peak(lambda: morvex.paint("circle-in", from_, to, 3, 10)) >= frame_bytes
    assert traced_peak(lambda: morvex.paint("circle-in", from_, to, 3, 10, out=out)) < frame_bytes // 16


def test_out_is_returned_and_a_new_frame_is_an_array_of_its_own():
    from_ = random_picture(3, 4, 3, 1)
    to = random_picture(3, 4, 3, 2)
    out = np.empty_like(from_)
    assert morvex.paint(0, from_, to, 0, 2, out=out) is out
    frame = morvex.paint(0, from_, to, 0, 2)
    assert frame.flags.c_contiguous and frame.flags.writeable and frame.flags.owndata
    assert not np.shares_memory(frame, from_) and not np.shares_memory(frame, to)


@pytest.mark.parametrize("index", TRANSITIONS)
@pytest.mark.parametrize("channels", [3, 4])
def test_bytes_between_the_rows_of_views_are_left_alone(index, channels):
    # Pictures and frame as views into wider arrays: the bytes after each
    # row belong to the wider arrays (a 3-byte DIB frame would carry the
    # from-picture's row padding there).
    height, width = 9, 7
    wide_from = random_picture(height, width + 2, channels, 1)
    wide_to = random_picture(height, width + 2, channels, 2)
    wide_out = np.full((height, width + 2, channels), 0xC3, np.uint8)
    for a in (0, 3, 6):
        morvex.paint(index, wide_from[:, :width], wide_to[:, :width], a, 7, out=wide_out[:, :width])
        assert (wide_out[:, width:] == 0xC3).all()


def test_empty_pictures_give_an_empty_frame():
    empty = np.zeros((0, 5, 4), np.uint8)
    assert morvex.paint("circle-in", empty, empty, 0, 1).shape == (0, 5, 4)


def test_pictures_need_not_be_numpy_arrays():
    from PIL import Image

    from_ = random_picture(5, 6, 3, 1)
    to = random_picture(5, 6, 3, 2)
    expected = morvex.paint("box-in", from_, to, 1, 3)
    np.testing.assert_array_equal(morvex.paint("box-in", Image.fromarray(from_), memoryview(to), 1, 3), expected)
