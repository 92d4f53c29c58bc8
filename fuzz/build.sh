#!/bin/sh
# Builds the fuzz targets with clang, AddressSanitizer and libFuzzer in their own
# build folder (the project's libraries are built there with the same
# instrumentation). Not part of the normal build.
#
#   fuzz/build.sh [build folder [target...]]   (default: build-fuzz beside fuzz/, every target)
#   <build folder>/gedcom_reader_fuzz -max_total_time=300 -max_len=8192 <copy of fuzz/corpus>
#   <build folder>/profile_reader_fuzz -max_total_time=300 <copy of fuzz/corpus-profile>
#   <build folder>/json_reader_fuzz -max_total_time=300 <copy of fuzz/corpus-json>
#   <build folder>/diagram_options_fuzz -max_total_time=300 -max_len=4096 <copy of fuzz/corpus-diagramopts>
#   <build folder>/chart_file_fuzz -max_total_time=300 -max_len=16384 <copy of fuzz/corpus-charts>
#   <build folder>/diagram_file_fuzz -max_total_time=300 -max_len=16384 <copy of fuzz/corpus-diagramtypes>
#   <build folder>/query_file_fuzz -max_total_time=600 -max_len=16384 <copy of fuzz/corpus-query>
#   <build folder>/srctemplate_file_fuzz -max_total_time=600 -max_len=16384 <copy of fuzz/corpus-srctemplates>
#   <build folder>/picture_reader_fuzz -max_total_time=600 -max_len=65536 <copy of fuzz/corpus-pictures>
#
# Anything they find (crash-*, leak-*, timeout-*) is kept as a fixture:
# GEDCOM inputs in model/tests/data/gedio/fuzz/ (read by the reader tests),
# INI and JSON inputs in core/tests/data/fuzz/ (read by the core tests).
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${1:-$root/build-fuzz}
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -g -O1"
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DBUILD_TESTING=OFF -DLINDOREL_FUZZ=ON >/dev/null
# The targets are CMake's (fuzz/CMakeLists.txt): each links its reader's
# library and whatever that library uses, in the order the linker needs.
# fuzz/build.sh <folder> <target>... builds only the targets named.
shift $(($# > 0 ? 1 : 0))
if [ $# -eq 0 ]; then
    set -- lindorel_fuzz
fi
cmake --build "$out" -j"${FUZZ_JOBS:-4}" --target "$@"
echo "built in $out: $*"
