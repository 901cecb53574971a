"""The recipes of python/examples/ run as a user runs them, on small
inputs; their videos are read back with ffprobe and PyAV, the WebP with
Pillow."""
import json
import subprocess
import sys
from pathlib import Path

import av
import cv2
import numpy as np
import pytest
from PIL import Image

import morvex

EXAMPLES = Path(__file__).resolve().parents[1] / "examples"


def run_example(name, *arguments):
    subprocess.run([sys.executable, str(EXAMPLES / name), *map(str, arguments)], check=True)


def probe(path):
    """The video stream as ffprobe reports it, its frames counted."""
    report = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                             "stream=codec_name,width,height,pix_fmt,avg_frame_rate,nb_read_frames", "-of", "json",
                             str(path)], check=True, capture_output=True, text=True).stdout
    (stream,) = json.loads(report)["streams"]
    return stream


def decoded(path):
    with av.open(str(path)) as container:
        return [frame.to_ndarray(format="rgb24") for frame in container.decode(video=0)]


def psnr(x, y):
    error = np.mean((x.astype(np.float64) - y.astype(np.float64)) ** 2)
    return 10 * np.log10(255**2 / max(error, 1e-12))


def smooth_picture(height, width, phase, colour):
    """Gradients that x264 keeps well at a small size."""
    y, x = np.mgrid[0:height, 0:width]
    picture = np.empty((height, width, 3), np.uint8)
    picture[..., 0] = (x * 255 // (width - 1) + phase) % 256
    picture[..., 1] = y * 255 // (height - 1)
    picture[..., 2] = colour
    return picture


def write_clip(path, pictures, rate):
    with av.open(str(path), "w") as output:
        stream = output.add_stream("libx264", rate=rate, options={"crf": "10"})
        stream.width, stream.height, stream.pix_fmt = pictures[0].shape[1], pictures[0].shape[0], "yuv420p"
        for picture in pictures:
            output.mux(stream.encode(av.VideoFrame.from_ndarray(picture, format="rgb24")))
        output.mux(stream.encode())


# The second clip at the first's rate, and at half of it: each of its
# pictures then lasts two frames of the output.
@pytest.mark.parametrize("second_rate", [12, 6])
def test_pyav_transition_between_two_clips(tmp_path, second_rate):
    first = [smooth_picture(48, 64, 8 * k, 40) for k in range(12)]
    second = [smooth_picture(48, 64, 200 - 8 * k, 220) for k in range(10 * second_rate // 12)]  # 10/12 s
    write_clip(tmp_path / "first.mp4", first, 12)
    write_clip(tmp_path / "second.mp4", [np.ascontiguousarray(p[:, ::-1]) for p in second], second_rate)
    run_example("video_transition_pyav.py", tmp_path / "first.mp4", tmp_path / "second.mp4", tmp_path / "out.mp4",
                "--transition", "wipe-right", "--seconds", 0.5)

    stream = probe(tmp_path / "out.mp4")
    # 12 + 10 frames at 12 a second, the last 6 of the first overlapping the
    # first 6 of the second.
    assert stream == {"codec_name": "h264", "width": 64, "height": 48, "pix_fmt": "yuv420p",
                      "avg_frame_rate": "12/1", "nb_read_frames": "16"}
    a, second_decoded = decoded(tmp_path / "first.mp4"), decoded(tmp_path / "second.mp4")
    b = [second_decoded[k * second_rate // 12] for k in range(10)]
    expected = a[:6] + [morvex.paint("wipe-right", a[6 + k], b[k], k, 6) for k in range(6)] + b[6:]
    # H.264 at this size blurs the transition's edges (chroma at half
    # resolution): each frame is nearest its own expected frame (or its
    # equal, a picture shown twice), and near it.
    for k, frame in enumerate(decoded(tmp_path / "out.mp4")):
        similarity = [psnr(frame, wanted) for wanted in expected]
        assert similarity[k] == max(similarity) and similarity[k] > 24, f"frame {k}: {similarity}"


def test_opencv_slideshow(tmp_path):
    sizes = [(48, 64), (60, 80), (64, 48)]  # the first sets the show's size; the others are fitted to it
    paths = []
    for k, (height, width) in enumerate(sizes):
        paths.append(tmp_path / f"{k}.png")
        cv2.imwrite(str(paths[-1]), smooth_picture(height, width, 60 * k, 90 * k))
    run_example("slideshow_opencv.py", tmp_path / "show.mp4", *paths, "--hold", 0.5, "--seconds", 0.4, "--fps", 10,
                "--transition", "circle-in", "--transition", "wipe-right")

    stream = probe(tmp_path / "show.mp4")
    assert stream["codec_name"] in ("h264", "mpeg4")
    # Three holds of 5 frames, two transitions of 4.
    assert (stream["width"], stream["height"], stream["avg_frame_rate"], stream["nb_read_frames"]) == (
        64, 48, "10/1", "23")


def test_pillow_animated_webp(tmp_path):
    from_ = smooth_picture(30, 40, 0, 10)
    to = smooth_picture(30, 40, 128, 250)
    Image.fromarray(from_).save(tmp_path / "from.png")
    Image.fromarray(to).save(tmp_path / "to.png")
    run_example("animated_webp_pillow.py", tmp_path / "from.png", tmp_path / "to.png", tmp_path / "out.webp",
                "--transition", "horizontal-random-bars", "--frames", 5, "--frame-ms", 50, "--hold-ms", 700)

    with Image.open(tmp_path / "out.webp") as webp:
        assert webp.format == "WEBP" and webp.is_animated and webp.n_frames == 7
        frames, durations = [], []
        for k in range(webp.n_frames):
            webp.seek(k)
            frames.append(np.asarray(webp.convert("RGB")))
            durations.append(webp.info["duration"])
    assert durations == [700, 50, 50, 50, 50, 50, 700]
    expected = [from_] + [morvex.paint("horizontal-random-bars", from_, to, a, 5) for a in range(5)] + [to]
    for frame, wanted in zip(frames, expected):
        np.testing.assert_array_equal(frame, wanted)
