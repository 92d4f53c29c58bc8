#!/bin/sh
# Builds the rich-text fuzz target (RTF reader, markup parser, RTF writer,
# plain text) with clang, AddressSanitizer, UndefinedBehaviorSanitizer and
# libFuzzer in its own build folder: fuzz/build.sh builds its targets without
# UndefinedBehaviorSanitizer, and two sets of sanitizer flags in one folder
# would rebuild each other's libraries. Not part of the normal build.
#
#   fuzz/build_richtext.sh [build folder]       (default: build-fuzz-richtext beside fuzz/)
#   <build folder>/richtext_fuzz -max_total_time=600 <copy of fuzz/corpus_richtext>
#
# Anything it finds (crash-*, leak-*, timeout-*) is copied into
# richtext/tests/data/fuzz/ and read by the rich-text tests.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${1:-$root/build-fuzz-richtext}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g -O1"
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out" -j"${FUZZ_JOBS:-4}" --target lindorel_richtext lindorel_document lindorel_model lindorel_core \
    lindorel_prefs lindorel_schema_data
qt_flags=$(pkg-config --cflags --libs Qt6Core Qt6Gui Qt6Network)
# Static libraries: each before the ones it uses.
clang++ -std=c++20 -fPIC -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -g -O1 \
    -I"$root" "$here/richtext_fuzz.cpp" \
    "$out/richtext/liblindorel_richtext.a" "$out/document/liblindorel_document.a" \
    "$out/model/liblindorel_model.a" "$out/prefs/liblindorel_prefs.a" "$out/core/liblindorel_core.a" \
    $qt_flags -lqt6keychain -lz -lcrypto $(pkg-config --libs minizip) \
    -o "$out/richtext_fuzz"
echo "built $out/richtext_fuzz"
