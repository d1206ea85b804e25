"""`pip install .` into a virtual environment (Debian's packages beside it, no
package index) builds a module that computes the batch command's numbers."""
import os
import shutil
import subprocess
import sys

from conftest import FIXTURES, SOURCE


def test_pip_installs_a_module_with_the_batch_commands_numbers(tmp_path, runbatch):
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
    python = str(venv / "bin" / "python3")
    env = {name: value for name, value in os.environ.items() if name != "PYTHONPATH"}
    env.update(PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    if shutil.which("ccache"):
        env["CMAKE_CXX_COMPILER_LAUNCHER"] = "ccache"
    install = subprocess.run([python, "-m", "pip", "install", "--no-build-isolation", str(SOURCE)], env=env,
                             cwd=tmp_path, capture_output=True, text=True)
    assert install.returncode == 0, install.stdout[-4000:] + install.stderr[-4000:]

    done, copy = runbatch(FIXTURES[0], "--csv")
    assert done.returncode == 0, done.stderr
    version = subprocess.run([os.environ["QUORVEX_BATCH"], "--version"], capture_output=True, text=True).stdout
    # Outside the source tree, from the environment's site-packages alone.
    check = f"""
import sys, warnings
import quorvex
sys.path.insert(0, {str(SOURCE / "python" / "tests")!r})
from conftest import assert_export, readexport
assert quorvex.__file__.startswith({str(venv)!r}), quorvex.__file__
assert quorvex.__version__ in {version!r}, quorvex.__version__
warnings.simplefilter("ignore")
assert_export(quorvex.compute(quorvex.read({str(copy)!r})), readexport({str(copy.with_name(copy.stem + "_o.csv"))!r}))
"""
    run = subprocess.run([python, "-c", check], env=env, cwd=tmp_path, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
