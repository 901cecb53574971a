"""The package as installed: the catalogue (the native library's names and
frame limits), transitions named three ways, and the version."""
import importlib.metadata
import re

import numpy as np
import pytest

import morvex
from native_library import ROOT, NativeLibrary
from pictures import random_picture

TRANSITIONS = range(NativeLibrary().transition_count())


def test_the_catalogue_is_the_native_librarys(native):
    listed = morvex.transitions()
    assert len(listed) == native.transition_count()
    for index, t in enumerate(listed):
        assert t.index == index
        assert (t.name, t.frame_limit) == native.transition_info(index)
        assert re.fullmatch(r"[a-z]+(-[a-z]+)*", t.slug) and t.description
    assert len({t.slug for t in listed}) == len(listed)


@pytest.mark.parametrize("index", TRANSITIONS)
def test_a_transition_is_its_index_its_slug_or_its_record(index):
    t = morvex.transitions()[index]
    from_ = random_picture(4, 5, 3, 1)
    to = random_picture(4, 5, 3, 2)
    expected = morvex.paint(index, from_, to, 1, 2)
    for name in (t.slug, t, np.int64(index)):
        np.testing.assert_array_equal(morvex.paint(name, from_, to, 1, 2), expected)


def test_the_version_is_the_projects():
    header = (ROOT / "include" / "morvex" / "npi.h").read_text()
    version = re.search(r'#define MORVEX_VERSION_STRING "(.*)"', header).group(1)
    assert morvex.__version__ == importlib.metadata.version("morvex") == version
