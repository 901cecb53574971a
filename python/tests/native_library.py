"""The native library, build/native/libmorvex.so, as a host loads it:
through ctypes and the seven exports of include/morvex/npi.h, with packed
24-bit DIBs. The tests' reference for every frame."""
import contextlib
import ctypes
import os
import struct
from pathlib import Path

import numpy as np

ROOT = Path(__file__).resolve().parents[2]
HEADER_BYTES = 40  # BITMAPINFOHEADER


class TransitionInfo(ctypes.Structure):
    _pack_ = 1
    _fields_ = [("name", ctypes.c_char * 29), ("max_frames", ctypes.c_uint8), ("option_flag", ctypes.c_uint8)]


def dib_stride(width):
    return (width * 3 + 3) & ~3


def packed_dib(pixels, top_down=True):
    """A 24-bit DIB of an H x W x 3 array's bytes, rows padded to 4 bytes."""
    height, width, _ = pixels.shape
    stride = dib_stride(width)
    stored_height = -height if top_down else height
    header = struct.pack("<IiiHHIIiiII", HEADER_BYTES, width, stored_height, 1, 24, 0, stride * height, 0, 0, 0, 0)
    rows = np.zeros((height, stride), np.uint8)
    rows[:, : width * 3] = pixels.reshape(height, width * 3)
    return header + (rows if top_down else rows[::-1]).tobytes()


class NativeLibrary:
    def __init__(self, path=None):
        path = path or os.environ.get("MORVEX_NATIVE_LIBRARY") or ROOT / "build" / "native" / "libmorvex.so"
        lib = ctypes.CDLL(str(path))
        lib.npiGetTransitionInfo.argtypes = [ctypes.c_int32, ctypes.POINTER(TransitionInfo)]
        lib.npiGetTransitionInfo.restype = ctypes.c_int32
        lib.npiInitialize.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32]
        lib.npiInitialize.restype = ctypes.c_size_t
        lib.npiGetFrame.argtypes = [ctypes.c_size_t, ctypes.c_uint32, ctypes.c_uint32, ctypes.c_void_p]
        lib.npiGetFrame.restype = ctypes.c_int32
        lib.npiCloseHandle.argtypes = [ctypes.c_size_t]
        lib.npiCloseHandle.restype = None
        self.lib = lib

    def transition_count(self):
        return self.lib.npiGetTransitionInfo(0, None)

    def transition_info(self, index):
        """(name, frame limit): the name in the native library's code page 932."""
        info = TransitionInfo()
        assert self.lib.npiGetTransitionInfo(index, ctypes.byref(info)) == 0
        return info.name.decode("cp932"), info.max_frames

    @contextlib.contextmanager
    def handle(self, index, from_pixels, to_pixels, top_down=True):
        """A transition handle on DIBs of two H x W x 3 pictures."""
        handle = self.lib.npiInitialize(packed_dib(from_pixels, top_down), packed_dib(to_pixels, top_down), index)
        assert handle != 0
        try:
            yield handle
        finally:
            self.lib.npiCloseHandle(handle)

    def frame_buffer(self, handle):
        return ctypes.create_string_buffer(self.lib.npiGetFrame(handle, 0, 0, None))

    def frames(self, index, from_pixels, to_pixels, frame_numbers):
        """The pixel bytes (H x W x 3) of the top-down DIB frames (a, b) of two H x W x 3 pictures."""
        height, width, _ = from_pixels.shape
        painted = []
        with self.handle(index, from_pixels, to_pixels) as handle:
            for a, b in frame_numbers:
                buffer = self.frame_buffer(handle)
                assert self.lib.npiGetFrame(handle, a, b, buffer) == 0
                rows = np.frombuffer(buffer, np.uint8, offset=HEADER_BYTES).reshape(height, dib_stride(width))
                painted.append(rows[:, : width * 3].reshape(height, width, 3).copy())
        return painted
