#!/usr/bin/env python3
"""An animated WebP of one transition with Pillow: the from-picture held,
every frame of the transition, the to-picture held, looping; lossless, so
every frame is morvex's byte for byte. The to-picture is scaled to cover the
from-picture's size and centred.

    python3 animated_webp_pillow.py from.jpg to.jpg circle-in.webp --transition circle-in
"""
import argparse

import numpy
from PIL import Image, ImageOps

import morvex


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("pictures", nargs=2, metavar=("FROM", "TO"))
    parser.add_argument("output")
    slugs = {t.slug: t for t in morvex.transitions()}
    parser.add_argument("--transition", choices=slugs, default="circle-in", metavar="SLUG",
                        help="one of " + ", ".join(slugs) + " (default circle-in)")
    parser.add_argument("--frames", type=int, help="the frame count b (default: the transition's limit)")
    parser.add_argument("--frame-ms", type=int, default=40, help="milliseconds per transition frame (default 40)")
    parser.add_argument("--hold-ms", type=int, default=1000, help="milliseconds each picture is held (default 1000)")
    args = parser.parse_args()

    from_path, to_path = args.pictures
    with Image.open(from_path) as opened:
        from_picture = ImageOps.exif_transpose(opened).convert("RGB")
    with Image.open(to_path) as opened:
        to_picture = ImageOps.fit(ImageOps.exif_transpose(opened).convert("RGB"), from_picture.size)
    frames = [Image.fromarray(frame) for frame in
              morvex.frames(args.transition, numpy.asarray(from_picture), numpy.asarray(to_picture), args.frames)]
    from_picture.save(args.output, save_all=True, append_images=frames + [to_picture], lossless=True, loop=0,
                      duration=[args.hold_ms] + [args.frame_ms] * len(frames) + [args.hold_ms])


if __name__ == "__main__":
    main()
