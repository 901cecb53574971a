"""The type stubs as a type checker reads them from the installed package:
typed use passes mypy --strict, and misuse is caught."""
import subprocess
import sys
import textwrap

import pytest

TYPED_USE = """
    from typing import List

    import numpy as np
    import numpy.typing as npt

    import morvex

    Frame = npt.NDArray[np.uint8]

    def frames(from_: Frame, to: Frame) -> List[Frame]:
        pair = morvex.Pair(from_, to, channels="BGR")
        out = np.empty_like(from_)
        painted = [morvex.paint("circle-in", from_, to, 0, 2, out=out, channels="RGB")]
        painted += list(pair.frames(morvex.transitions()[4], 10))
        painted += morvex.frames(np.int64(3), from_, to)
        painted.append(pair.paint(3, 1, pair.shape[0]))
        t: morvex.Transition = morvex.transitions()[0]
        limit: int = t.frame_limit
        return painted[:limit]
"""

# Each line a misuse mypy must report.
MISUSES = [
    'morvex.paint(1.5, np.zeros((2, 2, 3), np.uint8), np.zeros((2, 2, 3), np.uint8), 0, 1)',
    'morvex.paint(0, np.zeros((2, 2, 3), np.uint8), np.zeros((2, 2, 3), np.uint8), 0, 1, channels="XYZ")',
    'morvex.Pair(np.zeros((2, 2, 3), np.uint8), np.zeros((2, 2, 3), np.uint8)).paint(0, 0, 1, channels="RGB")',
    'name: int = morvex.transitions()[0].name',
]

def mypy(tmp_path, source):
    (tmp_path / "use.py").write_text(source)
    return subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-error-summary", "--cache-dir",
                           str(tmp_path / "cache"), str(tmp_path / "use.py")], capture_output=True, text=True)

def test_typed_use_passes_mypy_strict(tmp_path):
    checked = mypy(tmp_path, textwrap.dedent(TYPED_USE))
    assert checked.returncode == 0, checked.stdout + checked.stderr

def test_misuse_is_reported(tmp_path):
    source = "import numpy as np\n\nimport morvex\n\n" + "\n".join(MISUSES) + "\n"
    checked = mypy(tmp_path, source)
    reported = {int(line.split(":")[1]) for line in checked.stdout.splitlines() if ": error:" in line}
    assert reported == set(range(5, 5 + len(MISUSES))), checked.stdout
