"""pip install ./python, as the README says, into a fresh venv: the package
builds from the clone and works from there."""
import os
import subprocess
import sys
from pathlib import Path

from native_library import ROOT


def test_pip_installs_the_package_from_the_clone(tmp_path):
    venv = tmp_path / "venv"
    python = venv / "bin" / "python"
    subprocess.run([str(Path(sys.base_prefix) / "bin" / "python3"), "-m", "venv", "--system-site-packages",
                    str(venv)], check=True)
    # Warnings as errors, as scripts/build.sh builds the same tree: the
    # tree keeps its configuration and builds nothing anew.
    subprocess.run([str(python), "-m", "pip", "install", "--quiet", "--no-build-isolation", "--no-index",
                    str(ROOT / "python")], check=True, env={**os.environ, "MORVEX_WERROR": "ON"})
    used = subprocess.run([str(python), "-P", "-c", "import numpy, morvex; p = numpy.zeros((2, 3, 4), numpy.uint8); "
                           "print(morvex.__file__, morvex.paint('circle-in', p, p, 0, 1).shape)"],
                          cwd=tmp_path, check=True, capture_output=True, text=True).stdout.split()
    assert Path(used[0]).is_relative_to(venv) and used[1:] == ["(2,", "3,", "4)"]
