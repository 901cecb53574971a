# Types of the extension, morvex._morvex (its docstrings say the rest).
from typing import Iterator, List, Literal, Optional, SupportsIndex, Tuple, Union

import numpy
import numpy.typing

Picture = numpy.typing.ArrayLike  # H x W x 3 or H x W x 4, uint8
Frame = numpy.typing.NDArray[numpy.uint8]
TransitionChoice = Union[SupportsIndex, str]  # an index, a slug or a morvex.Transition
ChannelOrder = Literal["RGB", "BGR", "RGBA", "BGRA"]

__version__: str

def _catalogue() -> List[Tuple[int, str, str, str, int]]: ...
def paint(
    transition: TransitionChoice,
    from_: Picture,
    to: Picture,
    a: SupportsIndex,
    b: SupportsIndex,
    *,
    out: Optional[Frame] = None,
    channels: Optional[ChannelOrder] = None,
) -> Frame: ...
def frames(
    transition: TransitionChoice,
    from_: Picture,
    to: Picture,
    b: Optional[SupportsIndex] = None,
    *,
    channels: Optional[ChannelOrder] = None,
) -> Frames: ...

class Frames(Iterator[Frame]):
    def __iter__(self) -> Frames: ...
    def __next__(self) -> Frame: ...
    def __length_hint__(self) -> int: ...

class Pair:
    def __init__(self, from_: Picture, to: Picture, *, channels: Optional[ChannelOrder] = None) -> None: ...
    def paint(
        self, transition: TransitionChoice, a: SupportsIndex, b: SupportsIndex, *, out: Optional[Frame] = None
    ) -> Frame: ...
    def frames(self, transition: TransitionChoice, b: Optional[SupportsIndex] = None) -> Frames: ...
    @property
    def shape(self) -> Tuple[int, int, int]: ...
    @property
    def channels(self) -> ChannelOrder: ...
