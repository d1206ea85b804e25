"""The example script, the installed module and the README's example work as the README says."""
import os
import subprocess
import sys
import sysconfig
from pathlib import Path

from conftest import SOURCE


def test_plot_example_writes_a_png(tmp_path):
    out = tmp_path / "fo2.png"
    subprocess.run([sys.executable, str(SOURCE / "examples" / "plot_curve.py"), str(out)], check=True)
    assert out.read_bytes().startswith(b"\x89PNG\r\n\x1a\n")


def test_the_python_component_installs_an_importable_module(tmp_path):
    build = os.environ["QUORVEX_BUILD"]
    subprocess.run(["cmake", "--install", build, "--component", "python"], check=True, capture_output=True,
                   env={**os.environ, "DESTDIR": str(tmp_path)})
    site = tmp_path / Path(sysconfig.get_path("platlib")).relative_to("/")
    check = "import quorvex, sys; m = quorvex.read(sys.argv[1]); print(quorvex.__file__, len(quorvex.compute(m)))"
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    done = subprocess.run([sys.executable, "-c", check, str(SOURCE / "examples" / "melts.txt")], cwd=tmp_path,
                          env={**env, "PYTHONPATH": str(site)}, capture_output=True, text=True, check=True)
    assert done.stdout == f"{site / 'quorvex' / '__init__.py'} 60\n"


def test_the_readme_example_runs(tmp_path):
    readme = (SOURCE / "README.md").read_text()
    section = readme[readme.index("## Python"):]
    example = section[section.index("```python\n") + len("```python\n"):]
    example = example[:example.index("```")]
    (tmp_path / "examples").mkdir()
    (tmp_path / "examples" / "glasses.csv").write_bytes((SOURCE / "examples" / "glasses.csv").read_bytes())
    done = subprocess.run([sys.executable, "-c", example], cwd=tmp_path, capture_output=True, text=True, check=True)
    own, solved = done.stdout.split("              title  Fe3_FeTot\n")
    assert "MORB glass       0.12 -7.788479 -0.039470" in own
    assert "MORB glass   0.156444" in solved
