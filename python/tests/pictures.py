"""Test pictures, and the ways NumPy stores the same picture in memory."""
import numpy as np


def random_picture(height, width, channels, seed):
    return np.random.default_rng(seed).integers(0, 256, (height, width, channels), dtype=np.uint8)


def _padded_rows(picture):
    """Rows three pixels longer than the picture, the picture one pixel in."""
    height, width, channels = picture.shape
    wider = np.full((height, width + 3, channels), 0xA5, np.uint8)
    wider[:, 1 : width + 1] = picture
    return wider[:, 1 : width + 1]


def _every_other_pixel(picture):
    height, width, channels = picture.shape
    spaced = np.full((height, 2 * width, channels), 0x5A, np.uint8)
    spaced[:, ::2] = picture
    return spaced[:, ::2]


# Each returns an array equal to `picture`, stored another way: what the
# engine reads as it lies (packed pixels in rows of any step) and what must
# be copied first.
STORAGES = {
    "contiguous": np.ascontiguousarray,
    "padded rows": _padded_rows,
    "bottom-up rows": lambda p: np.ascontiguousarray(p[::-1])[::-1],
    "fortran order": np.asfortranarray,
    "right-to-left pixels": lambda p: np.ascontiguousarray(p[:, ::-1])[:, ::-1],
    "every other pixel": _every_other_pixel,
    "reversed channels": lambda p: np.ascontiguousarray(p[..., ::-1])[..., ::-1],
}


def stored(picture, storage):
    array = STORAGES[storage](picture)
    assert np.array_equal(array, picture)
    return array


def empty_frame_like(picture, storage):
    """An array of the picture's shape stored as `storage`, filled with a byte no frame has everywhere."""
    return stored(np.full(picture.shape, 0xC3, np.uint8), storage)
