#!/bin/sh
# Builds the fuzz targets with clang, AddressSanitizer and libFuzzer in their own
# build folder (the project's libraries are built there with the same
# instrumentation). Not part of the normal build.
#
#   fuzz/build.sh [build folder]            (default: build-fuzz beside fuzz/)
#   <build folder>/gedcom_reader_fuzz -max_total_time=300 -max_len=8192 <copy of fuzz/corpus>
#   <build folder>/profile_reader_fuzz -max_total_time=300 <copy of fuzz/corpus-profile>
#   <build folder>/json_reader_fuzz -max_total_time=300 <copy of fuzz/corpus-json>
#   <build folder>/diagram_options_fuzz -max_total_time=300 -max_len=4096 <copy of fuzz/corpus-diagramopts>
#   <build folder>/chart_file_fuzz -max_total_time=300 -max_len=16384 <copy of fuzz/corpus-diagramtypes>
#   <build folder>/diagram_file_fuzz -max_total_time=300 -max_len=16384 <copy of fuzz/corpus-diagramtypes>
#   <build folder>/query_file_fuzz -max_total_time=600 -max_len=16384 <copy of fuzz/corpus-query>
#   <build folder>/srctemplate_file_fuzz -max_total_time=600 -max_len=16384 <copy of fuzz/corpus-srctemplates>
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
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out" -j"${FUZZ_JOBS:-4}" --target lindorel_model lindorel_core lindorel_schema_data \
    lindorel_diagram lindorel_query lindorel_media lindorel_prefs lindorel_diagram_ui lindorel_query_ui \
    lindorel_prefs_ui lindorel_ui lindorel_core_ui lindorel_sources lindorel_richtext lindorel_document
qt_flags=$(pkg-config --cflags --libs Qt6Core Qt6Gui Qt6Network Qt6Svg)
link() {   # link <target> <library>...
    target=$1; shift
    clang++ -std=c++20 -fPIC -fsanitize=fuzzer,address -fno-omit-frame-pointer -g -O1 \
        -I"$root" -DLINDOREL_FUZZ_DATA_DIR="\"$out/share/lindorel\"" \
        "$here/$target.cpp" "$@" \
        $qt_flags -lqt6keychain -lz -lcrypto $(pkg-config --libs minizip) \
        -o "$out/$target"
    echo "built $out/$target"
}
link gedcom_reader_fuzz "$out/model/liblindorel_model.a" "$out/core/liblindorel_core.a"
link profile_reader_fuzz "$out/core/liblindorel_core.a"
link json_reader_fuzz "$out/core/liblindorel_core.a"
link query_file_fuzz "$out/query/liblindorel_query.a" "$out/model/liblindorel_model.a" "$out/core/liblindorel_core.a"
link srctemplate_file_fuzz "$out/sources/liblindorel_sources.a" "$out/query/liblindorel_query.a" \
    "$out/richtext/liblindorel_richtext.a" "$out/document/liblindorel_document.a" "$out/prefs/liblindorel_prefs.a" \
    "$out/model/liblindorel_model.a" "$out/core/liblindorel_core.a"
link diagram_options_fuzz "$out/diagram/liblindorel_diagram.a" "$out/query/liblindorel_query.a" \
    "$out/media/liblindorel_media.a" "$out/model/liblindorel_model.a" "$out/prefs/liblindorel_prefs.a" \
    "$out/core/liblindorel_core.a" $(pkg-config --libs exiv2 libturbojpeg)
# The diagram window's file readers (charts and diagram types) need the
# window's library and its widgets.
qt_flags="$qt_flags $(pkg-config --cflags --libs Qt6Widgets Qt6PrintSupport)"
for target in chart_file_fuzz diagram_file_fuzz; do
    link $target "$out/diagram/ui/liblindorel_diagram_ui.a" "$out/query/ui/liblindorel_query_ui.a" \
        "$out/prefs/ui/liblindorel_prefs_ui.a" "$out/ui/liblindorel_ui.a" "$out/core/liblindorel_core_ui.a" \
        "$out/diagram/liblindorel_diagram.a" "$out/query/liblindorel_query.a" "$out/media/liblindorel_media.a" \
        "$out/model/liblindorel_model.a" "$out/prefs/liblindorel_prefs.a" "$out/core/liblindorel_core.a" \
        $(pkg-config --libs exiv2 libturbojpeg)
done
