# The user guide: Markdown pages (MyST), the Python reference from the built
# module's docstrings, the batch command's --help as it runs, and figures that
# scripts/docs.sh makes into _generated/ before each build.
import json
import os
from pathlib import Path

project = "Quorvex"
author = "The Quorvex developers"
copyright = "the Quorvex developers, MIT licence"
release = os.environ.get("QUORVEX_VERSION", "")

extensions = [
    "myst_parser",
    "sphinx.ext.autodoc",
    "sphinx.ext.doctest",
    "sphinxcontrib.programoutput",
]
myst_enable_extensions = ["dollarmath", "amsmath", "substitution"]
# The figures the pages quote from the validation ({{ fired }} …), as
# scripts/validation.py computed them for this build.
myst_substitutions = json.loads((Path(__file__).parent / "_generated" / "validation.json").read_text(encoding="utf-8"))
myst_substitutions["version"] = release
# Equations are typeset by the system's own MathJax (libjs-mathjax, version 2),
# so that the guide reads offline and runs no script fetched from elsewhere.
# MyST marks each page's text as not maths and its equations with the class
# "math"; MathJax 2 is told so in its own terms (tex2jax), and the MathJax 3
# setting MyST adds is dropped, since version 2 would not read it.
mathjax_path = "file:///usr/share/javascript/mathjax/MathJax.js?config=TeX-AMS-MML_HTMLorMML"
mathjax2_config = {"tex2jax": {"processClass": "math", "ignoreClass": "tex2jax_ignore|mathjax_ignore"}}
myst_heading_anchors = 3
# Tables made at build time are included into pages, not pages of their own.
exclude_patterns = ["_generated/*.md", "examples"]
html_theme = "furo"
html_title = f"Quorvex {release} user guide"
html_copy_source = False
html_show_sourcelink = False
# The Python reference is of the public names; the docstrings' examples are
# run by the module's own tests.
doctest_test_doctest_blocks = ""

# The guide's Python examples run in a scratch folder that holds a copy of the
# shipped examples and the experiments' table, so that they read as a user types them.
doctest_global_setup = """
import os, warnings
os.chdir(os.environ["QUORVEX_DOCS_WORK"])
import quorvex
warnings.simplefilter("ignore", quorvex.ModelWarning)
warnings.simplefilter("ignore", quorvex.InputWarning)
"""


def _mathjax2only(app):
    app.config.mathjax3_config = None


def setup(app):
    # After MyST's own handler of the same event, which sets the MathJax 3 option.
    app.connect("builder-inited", _mathjax2only, priority=900)
