#!/usr/bin/env bash
# Builds the page into build-web/site/: the core compiled to WebAssembly by
# Debian's emscripten (build-web/module/), the page's own files from web/site/,
# and the libraries it ships, from npm (web/package-lock.json). Open
# build-web/site/index.html in a browser, from the folder or any static server.
set -euo pipefail
cd "$(dirname "$0")/.."
# emscripten's JavaScript optimiser needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
emcmake cmake -S web -B build-web/module -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build-web/module
(cd web && npm ci --no-audit --no-fund --loglevel=error)
site=build-web/site
rm -rf "$site"
mkdir -p "$site/lib"
cp web/site/* "$site/"
cp build-web/module/quorvex.js "$site/lib/"
# The module's bytes as a script too: a page opened from file:// can load
# scripts, not fetch files.
{ printf 'var quorvexwasm = "'; base64 -w0 build-web/module/quorvex.wasm; printf '";\n'; } >"$site/lib/quorvex-wasm.js"
cp web/node_modules/chart.js/dist/chart.umd.js web/node_modules/chart.js/LICENSE.md "$site/lib/"
# fflate and sax inside one function, xlsxlibs(), which returns both: the page
# calls it, and its workers are made from its text.
{
  echo "function xlsxlibs() {"
  echo "  let module = { exports: {} }, exports = module.exports;"
  cat web/node_modules/fflate/umd/index.js
  echo
  echo "  const fflate = module.exports;"
  echo "  module = { exports: {} }; exports = module.exports;"
  cat web/node_modules/sax/lib/sax.js
  echo
  echo "  return { fflate, sax: module.exports };"
  echo "}"
} >"$site/lib/xlsxlibs.js"
cp web/node_modules/fflate/LICENSE "$site/lib/fflate.LICENSE"
cp web/node_modules/sax/LICENSE "$site/lib/sax.LICENSE"
echo "$site/index.html"
