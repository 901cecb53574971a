#!/usr/bin/env python3
"""A transition between two video clips with PyAV: the first clip plays, its
last SECONDS become the transition into the first SECONDS of the second
(both keep moving), and the second plays on. Writes an H.264 MP4 (yuv420p)
at the first clip's size and frame rate; the second is scaled to that size
and keeps its timing at that rate. Sound is left out.

    python3 video_transition_pyav.py first.mp4 second.mp4 out.mp4 --transition circle-in --seconds 1
"""
import argparse
import collections
from fractions import Fraction

import av

import morvex


def transition_frame(k, n, frame_limit):
    """Frame (a, b) of the transition shown at output frame k of n: every
    frame of b = min(n, frame_limit), in order, each about equally long."""
    b = min(n, frame_limit)
    return k * b // n, b


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("output")
    slugs = {t.slug: t for t in morvex.transitions()}
    parser.add_argument("--transition", choices=slugs, default="circle-in", metavar="SLUG",
                        help="one of " + ", ".join(slugs) + " (default circle-in)")
    parser.add_argument("--seconds", type=float, default=1.0, help="length of the transition (default 1)")
    parser.add_argument("--crf", default="20", help="x264's quality, lower is better (default 20)")
    args = parser.parse_args()
    transition = slugs[args.transition]

    with av.open(args.first) as first, av.open(args.second) as second, av.open(args.output, "w") as output:
        source = first.streams.video[0]
        rate = source.average_rate or Fraction(30)
        width, height = source.codec_context.width, source.codec_context.height
        stream = output.add_stream("libx264", rate=rate, options={"crf": args.crf})
        stream.width, stream.height, stream.pix_fmt = width, height, "yuv420p"

        def write(rgb):
            for packet in stream.encode(av.VideoFrame.from_ndarray(rgb, format="rgb24")):
                output.mux(packet)

        def pictures(container):
            """The clip's pictures at the output's rate: each output frame shows
            the picture on screen at its time, so a clip of another rate keeps
            its timing (pictures repeated or dropped)."""
            step = 1 / (container.streams.video[0].average_rate or rate)
            shown, start, k = None, None, 0
            for frame in container.decode(video=0):
                time = frame.pts * frame.time_base  # exact, a Fraction
                start = time if start is None else start
                while shown is not None and k / rate < time - start:
                    yield shown
                    k += 1
                shown = frame.to_ndarray(format="rgb24", width=width, height=height)
            while shown is not None and k / rate < time - start + step:
                yield shown
                k += 1

        n = max(1, round(args.seconds * rate))
        # The first clip's last n frames wait here for the second clip.
        last = collections.deque(maxlen=n)
        for picture in pictures(first):
            if len(last) == n:
                write(last[0])
            last.append(picture)
        frame = None
        for k, picture in enumerate(pictures(second)):
            if k < len(last):
                a, b = transition_frame(k, len(last), transition.frame_limit)
                frame = morvex.paint(transition, last[k], picture, a, b, out=frame)
                write(frame)
            else:
                write(picture)
        for packet in stream.encode():
            output.mux(packet)


if __name__ == "__main__":
    main()
