"""A Pair reads its pictures once; frames() walks every frame in order."""
import numpy as np
import pytest

import morvex
from pictures import random_picture


@pytest.fixture
def pictures():
    return random_picture(6, 8, 4, 1), random_picture(6, 8, 4, 2)


def test_a_pair_keeps_the_pictures_it_was_given(pictures):
    from_, to = pictures
    expected = morvex.paint("wipe-left", from_, to, 2, 5)
    pair = morvex.Pair(from_, to)
    from_[:] = 0
    to[:] = 0
    np.testing.assert_array_equal(pair.paint("wipe-left", 2, 5), expected)
    assert pair.shape == (6, 8, 4) and pair.channels == "RGBA"


@pytest.mark.parametrize("b, count", [(None, 31), (1, 1), (7, 7)])
def test_frames_are_every_frame_in_order_each_an_array_of_its_own(pictures, b, count):
    from_, to = pictures
    for painted in (morvex.frames("circle-in", from_, to, b), morvex.Pair(from_, to).frames("circle-in", b)):
        frames = list(painted)
        assert len(frames) == count
        for a, frame in enumerate(frames):
            np.testing.assert_array_equal(frame, morvex.paint("circle-in", from_, to, a, count))
        assert len({id(frame) for frame in frames}) == count
        assert not any(np.shares_memory(frames[0], frame) for frame in frames[1:])
