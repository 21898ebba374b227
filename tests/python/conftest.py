import ctypes
import subprocess
import sys
import textwrap

import pytest

_libc = ctypes.CDLL(None)


@pytest.fixture(autouse=True)
def _flush_module_stdout():
    """Every precision change writes a line to C++ std::cout, which is never
    flushed explicitly. Flushing after each test puts those lines into the
    test's own captured output instead of after the session summary."""
    yield
    _libc.fflush(None)


@pytest.fixture
def run_python(tmp_path):
    """Runs a snippet in a fresh interpreter and returns its standard output:
    the robust way to see what the module writes to the process's stdout."""

    def run(code):
        done = subprocess.run(
            [sys.executable, "-c", textwrap.dedent(code)],
            cwd=tmp_path,
            capture_output=True,
            text=True,
            timeout=120,
        )
        assert done.returncode == 0, done.stderr
        return done.stdout

    return run
