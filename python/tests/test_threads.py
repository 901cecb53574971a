"""Threads painting at once, from one Pair and from shared pictures, paint
the frames one thread paints alone."""
from concurrent.futures import ThreadPoolExecutor

import numpy as np

import morvex
from pictures import random_picture

THREADS = 8


def test_threads_paint_the_serial_frames():
    from_ = random_picture(240, 320, 3, 1)
    to = random_picture(240, 320, 3, 2)
    pair = morvex.Pair(from_, to)
    jobs = [(t.index, a) for t in morvex.transitions() for a in range(0, 31, 5)]
    serial = [morvex.paint(index, from_, to, a, 31) for index, a in jobs]

    def paint(job):
        index, a = job
        out = np.empty_like(from_)
        return morvex.paint(index, from_, to, a, 31, out=out), pair.paint(index, a, 31)

    with ThreadPoolExecutor(THREADS) as pool:
        for expected, (painted, from_pair) in zip(serial, pool.map(paint, jobs)):
            np.testing.assert_array_equal(painted, expected)
            np.testing.assert_array_equal(from_pair, expected)


def test_threads_sharing_one_frames_iterator_get_every_frame_once():
    from_ = random_picture(240, 320, 3, 3)
    to = random_picture(240, 320, 3, 4)
    frames = morvex.frames("circle-in", from_, to)
    expected = [morvex.paint("circle-in", from_, to, a, 31) for a in range(31)]

    def take(_):
        taken = []
        for frame in frames:
            taken.append(next(a for a, wanted in enumerate(expected) if np.array_equal(frame, wanted)))
        return taken

    with ThreadPoolExecutor(THREADS) as pool:
        taken = [a for thread in pool.map(take, range(THREADS)) for a in thread]
    assert sorted(taken) == list(range(31))
