import pytest

from native_library import NativeLibrary


@pytest.fixture(scope="session")
def native():
    return NativeLibrary()
