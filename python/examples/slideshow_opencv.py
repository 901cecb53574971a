#!/usr/bin/env python3
"""A slideshow with OpenCV: pictures held in turn, a transition between each
two (every transition in turn, or those given), written with cv2.VideoWriter
as an MP4 (H.264 where this OpenCV has an encoder for it, else mp4v).
Every picture is scaled to cover the first one's size and centred.

    python3 slideshow_opencv.py show.mp4 a.jpg b.png c.jpg --hold 2 --seconds 1 --fps 30
"""
import argparse
import itertools

import cv2

import morvex


def fitted(picture, width, height):
    """The picture scaled uniformly to cover width x height, centred and cropped."""
    h, w = picture.shape[:2]
    scale = max(width / w, height / h)
    scaled = cv2.resize(picture, (max(width, round(w * scale)), max(height, round(h * scale))),
                        interpolation=cv2.INTER_AREA if scale < 1 else cv2.INTER_LINEAR)
    top, left = (scaled.shape[0] - height) // 2, (scaled.shape[1] - width) // 2
    return scaled[top : top + height, left : left + width]


def open_writer(path, fps, width, height):
    for codec in ("avc1", "mp4v"):
        writer = cv2.VideoWriter(path, cv2.VideoWriter_fourcc(*codec), fps, (width, height))
        if writer.isOpened():
            return writer
    raise SystemExit(f"{path}: OpenCV cannot write MP4 here")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("output")
    parser.add_argument("pictures", nargs="+")
    parser.add_argument("--hold", type=float, default=2.0, help="seconds each picture is held (default 2)")
    parser.add_argument("--seconds", type=float, default=1.0, help="seconds of each transition (default 1)")
    parser.add_argument("--fps", type=float, default=30.0)
    slugs = {t.slug: t for t in morvex.transitions()}
    parser.add_argument("--transition", action="append", choices=slugs, metavar="SLUG",
                        help="a transition to use, in turn with the others given (default: every one)")
    args = parser.parse_args()

    pictures = []
    for path in args.pictures:
        picture = cv2.imread(path, cv2.IMREAD_COLOR)  # BGR
        if picture is None:
            raise SystemExit(f"{path}: not a picture OpenCV reads")
        pictures.append(picture)
    height, width = pictures[0].shape[:2]
    pictures = [fitted(p, width, height) for p in pictures]
    transitions = itertools.cycle([slugs[s] for s in args.transition] if args.transition else slugs.values())

    writer = open_writer(args.output, args.fps, width, height)
    hold = round(args.hold * args.fps)
    n = max(1, round(args.seconds * args.fps))
    frame = None
    for here, following in zip(pictures, pictures[1:] + [None]):
        for _ in range(hold):
            writer.write(here)
        if following is None:
            break
        transition = next(transitions)
        pair = morvex.Pair(here, following, channels="BGR")
        b = min(n, transition.frame_limit)
        for k in range(n):
            frame = pair.paint(transition, k * b // n, b, out=frame)
            writer.write(frame)
    writer.release()


if __name__ == "__main__":
    main()
