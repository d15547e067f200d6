#!/usr/bin/env bash
# Installs what is missing (test tools included), builds everything and runs
# every test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh --tests
bash scripts/build.sh -DRAZIDE_BUILD_TESTS=ON
ctest --test-dir build --output-on-failure -j"$(nproc)"
if [ -f ui/package.json ]; then
  (cd ui && npm test --silent && npm run --silent e2e)
fi
