#!/bin/sh
# Builds the GEDCOM reader fuzz target with clang, AddressSanitizer and libFuzzer
# in its own build folder (the project's libraries are built there with the same
# instrumentation). Not part of the normal build.
#
#   fuzz/build.sh [build folder]            (default: build-fuzz beside fuzz/)
#   <build folder>/gedcom_reader_fuzz -max_total_time=300 fuzz/corpus
#
# Anything it finds (crash-*, leak-*, timeout-*) is copied into
# model/tests/data/gedio/fuzz/ and read by the reader tests.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${1:-$root/build-fuzz}
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -g -O1"
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out" --target lindorel_model lindorel_schema_data
qt_flags=$(pkg-config --cflags --libs Qt6Core Qt6Gui)
clang++ -std=c++20 -fPIC -fsanitize=fuzzer,address -fno-omit-frame-pointer -g -O1 \
    -I"$root" -DLINDOREL_FUZZ_DATA_DIR="\"$out/share/lindorel\"" \
    "$here/gedcom_reader_fuzz.cpp" \
    "$out/model/liblindorel_model.a" "$out/core/liblindorel_core.a" \
    $qt_flags -lz -lcrypto $(pkg-config --libs minizip) \
    -o "$out/gedcom_reader_fuzz"
echo "built $out/gedcom_reader_fuzz"
