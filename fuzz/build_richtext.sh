#!/bin/sh
# Builds the rich-text fuzz target (RTF reader, markup parser, RTF writer,
# plain text) with clang, AddressSanitizer and libFuzzer in its own build
# folder. Not part of the normal build.
#
#   fuzz/build_richtext.sh [build folder]       (default: build-fuzz beside fuzz/)
#   <build folder>/richtext_fuzz -max_total_time=600 fuzz/corpus_richtext
#
# Anything it finds (crash-*, leak-*, timeout-*) is copied into
# richtext/tests/data/fuzz/ and read by the rich-text tests.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${1:-$root/build-fuzz}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g -O1"
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out" -j4 --target lindorel_richtext
qt_flags=$(pkg-config --cflags --libs Qt6Core Qt6Gui)
clang++ -std=c++20 -fPIC -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -g -O1 \
    -I"$root" "$here/richtext_fuzz.cpp" \
    "$out/richtext/liblindorel_richtext.a" "$out/report/fd/liblindorel_report_fd.a" \
    "$out/model/liblindorel_model.a" "$out/core/liblindorel_core.a" \
    $qt_flags -lz -lcrypto $(pkg-config --libs minizip) \
    -o "$out/richtext_fuzz"
echo "built $out/richtext_fuzz"
