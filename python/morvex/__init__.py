"""The morvex transitions between two pictures, painted into NumPy arrays.

Twenty-one transitions — slides, boxes, a circle, straight and diagonal
wipes, checkerboards, splits and random bars — each frame exactly the
morvex plug-in's, byte for byte::

    import morvex
    frame = morvex.paint("circle-in", from_picture, to_picture, 3, 10)   # frame 3 of 10

Pictures are H x W x 3 or H x W x 4 arrays of uint8 (RGB, BGR, RGBA or
BGRA), as PyAV, OpenCV, Pillow and imageio give them.
"""
from typing import NamedTuple, Tuple

from ._morvex import Frames, Pair, __version__, frames, paint
from ._morvex import _catalogue


class Transition(NamedTuple):
    """One transition of the catalogue. It stands for its index wherever a
    transition is asked for: ``morvex.paint(t, ...)``."""

    index: int
    slug: str  # ASCII, for code and file names: "circle-in"
    name: str  # the plug-in's own (Japanese) name
    description: str  # one line of English: what is seen
    frame_limit: int  # the largest frame count b

    def __index__(self) -> int:
        return self.index


_TRANSITIONS = tuple(Transition(*row) for row in _catalogue())


def transitions() -> Tuple[Transition, ...]:
    """Every transition, in index order."""
    return _TRANSITIONS


__all__ = ["Frames", "Pair", "Transition", "__version__", "frames", "paint", "transitions"]
