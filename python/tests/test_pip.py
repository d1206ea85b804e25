"""`pip install .` into a virtual environment (Debian's packages beside it, no
package index) builds a module that computes the batch command's numbers,
whatever flags the environment sets, and leaves the source tree as it was."""
import os
import shutil
import subprocess
import sys

from conftest import FIXTURES, SOURCE, SUBNORMALS_KEPT


def copysource(to):
    """The source tree without its builds: pip builds in the tree it is given."""
    def builds(folder, names):
        top = os.path.samefile(folder, SOURCE)
        return [name for name in names if name.endswith(".egg-info") or name == "__pycache__"
                or (top and (name.startswith("build") or name.startswith(".git")))]

    shutil.copytree(SOURCE, to, ignore=builds)
    return to


def test_pip_installs_a_module_with_the_batch_commands_numbers(tmp_path, runbatch):
    left = [SOURCE / "build" / "pip", SOURCE / "python" / "quorvex.egg-info"]
    before = [path.exists() for path in left]
    source = copysource(tmp_path / "source")
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
    python = str(venv / "bin" / "python3")
    env = {name: value for name, value in os.environ.items() if name != "PYTHONPATH"}
    env.update(PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    if shutil.which("ccache"):
        # Paths relative to the copy, so that each copy hits the same cache.
        env.update(CMAKE_CXX_COMPILER_LAUNCHER="ccache", CCACHE_BASEDIR=str(source))
    # Flags that would change the numbers, or the whole process's arithmetic: the build ignores them.
    built = dict(env, CFLAGS="-ffast-math", CXXFLAGS="-ffast-math", LDFLAGS="-ffast-math")
    install = subprocess.run([python, "-m", "pip", "install", "--no-build-isolation", str(source)], env=built,
                             cwd=tmp_path, capture_output=True, text=True)
    assert install.returncode == 0, install.stdout[-4000:] + install.stderr[-4000:]
    assert [path.exists() for path in left] == before, "pip built in the source tree"

    done, copy = runbatch(FIXTURES[0], "--csv")
    assert done.returncode == 0, done.stderr
    version = subprocess.run([os.environ["QUORVEX_BATCH"], "--version"], capture_output=True, text=True).stdout
    # Outside the source tree, from the environment's site-packages alone.
    check = f"""
import sys, warnings
{SUBNORMALS_KEPT}
assert subnormals_kept(), "flushed before the import"
import quorvex
assert subnormals_kept(), "importing the module flushes subnormals to zero"
sys.path.insert(0, {str(SOURCE / "python" / "tests")!r})
from conftest import assert_export, readexport
assert quorvex.__file__.startswith({str(venv)!r}), quorvex.__file__
assert quorvex.__version__ in {version!r}, quorvex.__version__
warnings.simplefilter("ignore")
assert_export(quorvex.compute(quorvex.read({str(copy)!r})), readexport({str(copy.with_name(copy.stem + "_o.csv"))!r}))
"""
    run = subprocess.run([python, "-c", check], env=env, cwd=tmp_path, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
