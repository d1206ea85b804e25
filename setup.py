"""The module's extension, _core, built by the project's CMake for the Python
that runs pip: the same sources and flags as the batch command, so the same
bits. Needs CMake, a C++20 compiler, pybind11, oneTBB, libzip, pugixml, expat and fmt."""
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        # The project's flags alone: an environment's CXXFLAGS (-ffast-math,
        # -march=native) would change the numbers, and LDFLAGS=-ffast-math
        # would link code that flushes subnormals to zero in every process
        # that imports the module.
        env = {name: value for name, value in os.environ.items() if name not in ("CFLAGS", "CXXFLAGS", "LDFLAGS")}
        subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DQUORVEX_MODULE_ONLY=ON", f"-DPython3_EXECUTABLE={sys.executable}"], check=True, env=env)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.run(["cmake", "--build", str(build), "--target", "_core", "--parallel", jobs], check=True)
        built = next((build / "python" / "quorvex").glob("_core.*"))
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


version = re.search(r"project\(Quorvex VERSION ([0-9.]+)", (SOURCE / "CMakeLists.txt").read_text()).group(1)
setup(version=version, ext_modules=[Extension("quorvex._core", sources=[])], cmdclass={"build_ext": CMakeBuild},
      options={"build": {"build_base": "build/pip"}})
