"""Builds the package's extension, morvex._morvex, through the project's own
CMake build: the top-level tree configured with MORVEX_PYTHON_EXTENSION=ON
compiles the engine and the extension and nothing else. The build tree is
build/python/cmake-<interpreter> beside the sources, so rebuilding is
incremental; MORVEX_WERROR=ON in the environment makes warnings errors."""
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pybind11
from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

PACKAGE = Path(__file__).resolve().parent
ROOT = PACKAGE.parent
BUILD = ROOT / "build" / "python"


def project_version():
    """The version include/morvex/npi.h states, as cmake/MorvexVersion.cmake reads it."""
    header = (ROOT / "include" / "morvex" / "npi.h").read_text(encoding="ascii")
    parts = [re.search(rf"^#define MORVEX_VERSION_{part} (\d+)$", header, re.M).group(1)
             for part in ("MAJOR", "MINOR", "PATCH")]
    return ".".join(parts)


class CMakeExtension(Extension):
    """An extension that the CMake target of the same last name builds."""

    def __init__(self, name):
        super().__init__(name, sources=[])
        self.target = name.rpartition(".")[2]


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        if not (ROOT / "engine" / "engine.h").is_file():
            sys.exit(f"setup.py: the engine's sources are not in {ROOT}; build from a clone of morvex "
                     "(pip install ./python)")
        tree = BUILD / f"cmake-{sys.implementation.cache_tag}"
        configure = ["cmake", "-S", str(ROOT), "-B", str(tree), "-DCMAKE_BUILD_TYPE=Release",
                     "-DMORVEX_PYTHON_EXTENSION=ON", f"-DPython_EXECUTABLE={sys.executable}",
                     f"-Dpybind11_DIR={pybind11.get_cmake_dir()}",
                     f"-DMORVEX_WERROR={os.environ.get('MORVEX_WERROR', 'OFF')}"]
        if not (tree / "CMakeCache.txt").exists() and shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(tree), "--target", ext.target], check=True)
        built = tree / "python" / Path(self.get_ext_filename(ext.name)).name
        destination = Path(self.get_ext_fullpath(ext.name))
        destination.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, destination)


setup(
    version=project_version(),
    ext_modules=[CMakeExtension("morvex._morvex")],
    cmdclass={"build_ext": CMakeBuild},
    # setuptools' own temporary trees go under build/python/ too, not into the sources.
    options={"build": {"build_base": str(BUILD / "setuptools")},
             "egg_info": {"egg_base": str(BUILD)}},
)
