"""One frame of each family of transitions, its pixels worked out by hand
from the frame rules: p = (a + 1) / (b + 1), q = (b - a) / (b + 1),
Round(x) = trunc(x + 0.5). A mask row says, pixel by pixel, which picture
shows there: f the from-picture, t the to-picture."""
import numpy as np
import pytest

import morvex
from pictures import random_picture


def masked(rows):
    return np.array([[c == "t" for c in row] for row in rows])


CASES = {
    # WipeDown, H = 7, b = 1, a = 0: e = Round(7 x 1 / 2) = Round(3.5) = 4:
    # rows 0 to 3 show the to-picture.
    "wipe-down": (0, 1, masked(["ttt"] * 4 + ["fff"] * 3)),
    # SplitInV, W = 11, b = 3, a = 1: d = Round((11 div 2) x 2 / 4) =
    # Round(2.5) = 3: strips at columns 0 to 2 and 8 to 10.
    "vertical-split-in": (1, 3, masked(["tttfffffttt"] * 2)),
    # BoxOut, W = 9, H = 5, b = 1, a = 0: q = 0.5, dx = Round(4 x 0.5) = 2,
    # dy = Round(2 x 0.5) = 1: the to-picture's box from (2, 1), 5 x 3.
    "box-out": (0, 1, masked(["fffffffff", "fftttttff", "fftttttff", "fftttttff", "fffffffff"])),
    # Diagonal wipe mode 1 (left-up), W = 4, H = 3, b = 1, a = 0: S = 7,
    # q = 0.5, n = Round(3.5) = 4; row j keeps from-pixels 0 to
    # min(n - j, W) - 1: 0-3, 0-2, 0-1.
    "wipe-left-up": (0, 1, masked(["ffff", "ffft", "fftt"])),
    # Mode 2 (right-down), the same picture: n = Round(p x S) = 4; row j keeps
    # from-pixels max(n - j, 0) to W - 1 where n - j < W: none, 3, 2-3.
    "wipe-right-down": (0, 1, masked(["tttt", "tttf", "ttff"])),
    # CircleIn, W = H = 10, b = 1, a = 0: g = Round(sqrt(200) x 1 / 2) =
    # Round(7.07) = 7, r2 = 49 >> 2 = 12, hg = 3, centre (5, 5); rows 2 to 7,
    # o = y - 5, chord u = trunc(2 sqrt(12 - o^2)): o = -3: 3, -2: 5, -1: 6,
    # 0: 6, 1: 6, 2: 5; from-pixels 5 - u div 2 onward, u of them.
    "circle-in": (0, 1, masked(["tttttttttt"] * 2 + [
        "ttttfffttt", "tttffffftt", "ttfffffftt", "ttfffffftt", "ttfffffftt", "tttffffftt",
    ] + ["tttttttttt"] * 2)),
    # CheckerboardH, W = 12, H = 10, b = 1, a = 0 (p = 0.5): row bands
    # R_k = Round(k x 10 x 0.1) = k, one row each. Odd bands (rows 0, 2, ...):
    # plain cells ending at 2, 4, ..., 12, revealed up to 1, 3, ..., 11, so
    # from-pixels 1, 3, ..., 11. Even bands: staggered cells ending at 1, 3,
    # ..., 13, revealed up to 0, 2, ..., 12: from-pixels 0, 2, ..., 10.
    "horizontal-checkerboard": (0, 1, masked(["tf" * 6, "ft" * 6] * 5)),
    # RandomBarsV, b = 1, a = 0: T = Round(32767 / 2) = 16384; the draws from
    # state 0 (state x 214013 + 2531011, then bits 16 to 30) go 38, 7719,
    # 21238, 2437, 8855, 11797, 8365, 32285: columns 2 and 7 switch.
    "vertical-random-bars": (0, 1, masked(["fftfffft"] * 2)),
    # RandomBarsH, the same draws for the stored rows, the top row first.
    "horizontal-random-bars": (0, 1, masked(["ff", "ff", "tt", "ff", "ff", "ff", "ff", "tt"])),
}


@pytest.mark.parametrize("channels", [3, 4])
@pytest.mark.parametrize("slug", CASES)
def test_frame_worked_by_hand(slug, channels):
    a, b, shows_to = CASES[slug]
    height, width = shows_to.shape
    from_ = random_picture(height, width, channels, 1)
    to = random_picture(height, width, channels, 2)
    expected = np.where(shows_to[..., None], to, from_)
    expected[..., 3:] = 255
    np.testing.assert_array_equal(morvex.paint(slug, from_, to, a, b), expected)


def test_slide_moves_the_to_picture_in_from_the_left():
    # SlideInH, W = 10, b = 9, a = 0: s = Round(9 x 10 / 10) = 9: the
    # to-picture lies 9 columns left of the frame, its column 9 at column 0;
    # the from-picture shows beside it.
    from_ = random_picture(2, 10, 3, 1)
    to = random_picture(2, 10, 3, 2)
    expected = np.concatenate([to[:, 9:], from_[:, 1:]], axis=1)
    np.testing.assert_array_equal(morvex.paint("horizontal-slide-in", from_, to, 0, 9), expected)
