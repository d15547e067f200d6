#!/usr/bin/env bash
# Builds the libFuzzer target for the DOCX reader and the white-space collapse
# and runs it briefly on the DOCX fixtures. FUZZ_SECONDS sets the run time.
# Needs the Debian packages clang-16 and libclang-rt-16-dev; exits 77 (skipped) without them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-20}
cxx=${FUZZ_CXX:-clang++-16}

if ! command -v "$cxx" >/dev/null; then
  echo "fuzz-extract: $cxx not found (Debian packages clang-16 libclang-rt-16-dev)" >&2
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# libstdc++ 12 offers std::expected only when the compiler reports C++20 concepts
# in full; clang 16 implements what <expected> uses but still reports 201907.
"$cxx" -std=c++2b -Wno-builtin-macro-redefined -U__cpp_concepts -D__cpp_concepts=202002L \
  -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$root/core/src" \
  "$root/core/tests/fuzz/docx_fuzz.cpp" \
  "$root/core/src/files/docx_text.cpp" \
  "$root/core/src/files/docx_package.cpp" \
  "$root/core/src/files/docx_markup.cpp" \
  "$root/core/src/files/xml_references.cpp" \
  "$root/core/src/files/file_reading.cpp" \
  "$root/core/src/files/white_space.cpp" \
  "$root/core/src/text/unicode.cpp" \
  $(pkg-config --cflags --libs libarchive icu-uc icu-i18n re2) \
  -o "$work/docx_fuzz"

# A copy, because libFuzzer adds the inputs it finds to its first corpus folder.
# The zip bombs stay out: each run would inflate 64 MiB.
mkdir "$work/corpus"
for fixture in "$root"/core/tests/fixtures/files/*.docx; do
  case "$(basename "$fixture")" in bomb*) continue ;; esac
  cp "$fixture" "$work/corpus/"
done

cd "$work"
./docx_fuzz -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 corpus
