#!/usr/bin/env bash
# Builds the user guide from docs/ with Sphinx, warnings as errors:
#   scripts/docs.sh [BUILD [BUILDER]]
# BUILD is a build folder holding the batch command and the Python module
# (default build/); BUILDER is html (the guide, in BUILD/docs/html) or doctest
# (runs the guide's Python examples). The pages are staged with the examples
# they show and the figures and tables the project's own code makes for them,
# in BUILD/docs/BUILDER-source.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source/build}" && pwd)
builder=${2:-html}
batch=${QUORVEX_BATCH:-$build/batch/quorvex-batch}
stage=$build/docs/$builder-source
work=$build/docs/$builder-work

rm -rf "$stage" "$work"
mkdir -p "$stage/_generated" "$work/tests/fixtures/experiments"
cp -p "$source"/docs/*.md "$source"/docs/conf.py "$stage"/
cp -p "$source"/docs/*.png "$stage"/
cp -rp "$source/examples" "$stage"/
[ -d "$source/docs/screenshots" ] && cp -rp "$source/docs/screenshots" "$stage"/
cp -rp "$source/examples" "$work"/
cp -p "$source/tests/fixtures/experiments/borisov2018.csv" "$work/tests/fixtures/experiments/"

export PYTHONPATH=$build/python PYTHONDONTWRITEBYTECODE=1 MPLBACKEND=Agg
export PATH=$(dirname "$batch"):$PATH QUORVEX_DOCS_WORK=$work
export QUORVEX_VERSION=$("$batch" --version | awk '{print $NF}')
# The validation's tables, plot and figures, and the examples' figures, as the code makes them now.
/usr/bin/python3 "$source/scripts/validation.py" "$stage/_generated"
PYTHONWARNINGS=ignore::UserWarning /usr/bin/python3 "$source/examples/plot_curve.py" "$stage/_generated/melts_fo2.png" > /dev/null
PYTHONWARNINGS=ignore::UserWarning /usr/bin/python3 "$source/examples/paper_figure.py" "$stage/_generated/glasses_paper.png" > /dev/null
PYTHONWARNINGS=ignore::UserWarning /usr/bin/python3 "$source/examples/plot_path.py" "$stage/_generated/morb_path.png" > /dev/null
# The worked example of the models' own error, drawn now.
/usr/bin/python3 "$source/scripts/uncertainty_example.py" "$stage/_generated"

cd "$work"
/usr/bin/python3 -m sphinx -q -W --keep-going -b "$builder" -d "$build/docs/$builder-doctrees" "$stage" "$build/docs/$builder"
