#!/usr/bin/env bash
# Builds every test in build-asan/ with AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer (Debug: Qt's own index checks stay on) and runs the whole suite,
# then the GEDCOM reader and writer (gedcom_bench) on every GEDCOM fixture, then
# the model and media tests in build-tsan/ with ThreadSanitizer: the threads that
# make nodes, the GEDCOM reader's parallel load (a file read in parts, the passes
# after it) and the media loaders' workers.
#   scripts/sanitize.sh [ctest arguments...]
# LINDOREL_JOBS limits the build's and the run's parallelism (default: every core).
#
# A sanitizer report aborts its test program, which hides the program's later
# tests: every program that fails is run again one test per process, so the
# summary names every failing test, not only the first. The exit status is
# non-zero when anything failed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
lindorel_install_packages
ASAN_DIR="$ROOT/build-asan"
JOBS="${LINDOREL_JOBS:-$(nproc)}"
if [[ ! -f "$ASAN_DIR/build.ninja" ]]; then
    cmake -S "$ROOT" -B "$ASAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLINDOREL_SANITIZE=ON
fi
cd "$ASAN_DIR"
if (($# == 0)); then
    cmake --build "$ASAN_DIR" --parallel "$JOBS"
else
    # ctest arguments that narrow the run build only the test programs they
    # select (lindorel_<test>_tests and what they use): the whole Debug build
    # under the sanitizers takes hours on a busy shared machine.
    mapfile -t selected < <(ctest -N "$@" 2>/dev/null | sed -n 's/^ *Test *#[0-9]*: *//p')
    if ((${#selected[@]} == 0)); then
        echo "No test program matches: $*" >&2
        exit 2
    fi
    programs=()
    for name in "${selected[@]}"; do
        programs+=("lindorel_${name}_tests")
    done
    cmake --build "$ASAN_DIR" --parallel "$JOBS" --target "${programs[@]}"
fi
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$ROOT/testing/ubsan.supp"
export LSAN_OPTIONS="suppressions=$ROOT/testing/lsan.supp"

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=()

# 1. Every test program, whole (one CTest entry each).
ctest_status=0
# The application tests take about 25 minutes under the sanitizers on a busy
# machine, past CTest's default limit of 1,500 s.
ctest --output-on-failure --timeout 5400 --parallel "$JOBS" "$@" || ctest_status=$?

# 2. The programs that failed, one test per process.
if ((ctest_status != 0)); then
    failed_list="Testing/Temporary/LastTestsFailed.log"
    failed_entries=()
    [[ -f "$failed_list" ]] && mapfile -t failed_entries < <(sed -n 's/^[0-9]*://p' "$failed_list")
    if ((${#failed_entries[@]} == 0)); then
        failures+=("ctest (status $ctest_status, no failed entry listed)")
    fi
    for entry in "${failed_entries[@]}"; do
        binary="$(find "$ASAN_DIR" -name "lindorel_${entry}_tests" -type f -executable | head -n 1)"
        if [[ -z "$binary" ]]; then
            failures+=("$entry (program not found)")
            continue
        fi
        failures+=("$entry")
        echo "== $entry failed: its tests one per process"
        suite=""
        while IFS= read -r line; do
            if [[ "$line" =~ ^([^[:space:]#][^[:space:]]*)\. ]]; then
                suite="${BASH_REMATCH[1]}"
                continue
            fi
            name="$(sed 's/^[[:space:]]*//; s/[[:space:]].*//' <<<"$line")"
            [[ -z "$name" || -z "$suite" ]] && continue
            log="$WORK/$(tr / _ <<<"$entry.$suite.$name").log"
            if ! "$binary" --gtest_filter="$suite.$name" >"$log" 2>&1; then
                failures+=("$entry: $suite.$name")
                echo "---- $entry: $suite.$name"
                tail -n 60 "$log"
            fi
        done < <("$binary" --gtest_list_tests)
    done
fi

# 3. The reader and writer on every GEDCOM fixture (a clean read or a refusal
#    are both fine; a sanitizer report or a crash is not).
if [[ -x bench/gedcom_bench && $# -eq 0 ]]; then
    export LINDOREL_HOME="$WORK/home"
    mkdir -p "$LINDOREL_HOME"
    while IFS= read -r -d '' ged; do
        status=0
        bench/gedcom_bench "$ged" -o "$WORK/out.ged" >"$WORK/bench.log" 2>&1 || status=$?
        if ((status >= 128)); then
            failures+=("gedcom_bench ${ged#"$ROOT"/}")
            echo "---- gedcom_bench ${ged#"$ROOT"/}"
            tail -n 60 "$WORK/bench.log"
        fi
    done < <(find "$ROOT" -path "$ASAN_DIR" -prune -o -path "$ROOT/build" -prune -o \
        -path '*/tests/data/*' -name '*.ged' -print0 | sort -z)
fi

# 4. ThreadSanitizer on the model's tests of work on several threads: nodes made
#    on several threads, a GEDCOM file read in parts and the load's passes run
#    side by side. A build of its own (ThreadSanitizer cannot share a program
#    with AddressSanitizer), RelWithDebInfo for line numbers in the reports.
#    Skipped when ctest arguments narrow the run.
if (($# == 0)); then
    TSAN_DIR="$ROOT/build-tsan"
    if [[ ! -f "$TSAN_DIR/build.ninja" ]]; then
        cmake -S "$ROOT" -B "$TSAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer" \
            -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
    fi
    cmake --build "$TSAN_DIR" --parallel "$JOBS" --target lindorel_model_tests lindorel_media_tests
    # The media tests: the thumbnail loader's worker, the picture loader's and
    # the cache file's. Qt's own threads (its image thread pool, a QThread's
    # end) synchronise through futexes ThreadSanitizer cannot see, as Qt is not
    # instrumented: accesses from inside Qt are left out there.
    tsan_runs=(
        "model|model/lindorel_model_tests|ConcurrentNodes*:RecordIdCountersRaise*:RelMapTest.RelCacheWorker*:GedcomParts*:GedcomPartsModel*:GedcomPartCancel*:LoadPasses*|"
        "media|media/lindorel_media_tests|ThumbLoader*:PictureLoader*:AutoRepair*:ThumbCache*|:ignore_noninstrumented_modules=1"
    )
    for run in "${tsan_runs[@]}"; do
        IFS='|' read -r tsan_name tsan_program tsan_filter tsan_extra <<<"$run"
        status=0
        # Four reading threads where a test leaves the count to the machine.
        LINDOREL_READ_THREADS=4 TSAN_OPTIONS="halt_on_error=0:second_deadlock_stack=1$tsan_extra" \
            "$TSAN_DIR/$tsan_program" --gtest_filter="$tsan_filter" >"$WORK/tsan-$tsan_name.log" 2>&1 || status=$?
        if ((status != 0)); then
            failures+=("ThreadSanitizer $tsan_name tests (status $status)")
            echo "---- ThreadSanitizer: $tsan_name tests ($tsan_filter)"
            grep -E '^(WARNING: ThreadSanitizer|\[  FAILED  \])' "$WORK/tsan-$tsan_name.log" | sort | uniq -c || true
            # The first reports whole, then the end of the run.
            sed -n '/^WARNING: ThreadSanitizer/,/^=================/p' "$WORK/tsan-$tsan_name.log" | head -n 200
            tail -n 20 "$WORK/tsan-$tsan_name.log"
        fi
    done
fi

echo
if ((${#failures[@]})); then
    echo "Sanitizer run: ${#failures[@]} failure(s):"
    printf '  %s\n' "${failures[@]}"
    exit 1
fi
echo "Sanitizer run: clean."
