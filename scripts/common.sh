#!/usr/bin/env bash
# Shared by run.sh and test.sh: install missing packages, configure and build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${LINDOREL_BUILD_DIR:-$ROOT/build}"

lindorel_install_packages() {
    local missing=()
    local pkg
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done < "$ROOT/scripts/packages.txt"
    if ((${#missing[@]})); then
        echo "Installing missing packages: ${missing[*]}"
        local sudo=""
        [[ $(id -u) -ne 0 ]] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# lindorel_build [cmake -D options...]: options given are (re)applied to the
# build folder even when it is already configured.
lindorel_build() {
    if [[ ! -f "$BUILD_DIR/build.ninja" || $# -gt 0 ]]; then
        cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    fi
    cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

# Timing of test.sh's phases: lindorel_phase_start NAME ends the phase before
# (if any) and starts NAME; on exit, whatever the exit code (which is kept),
# each phase's wall time and CPU time (user+sys of every process it ran) are
# printed. The CPU time is what the shell's finished children used, so a phase
# ends only when the commands it ran have.
LINDOREL_PHASES=()
LINDOREL_PHASE=""
LINDOREL_PHASE_WALL0=0
LINDOREL_PHASE_CPU0=0

# CPU time in hundredths of a second of this shell and its waited-for children.
_lindorel_children_cpu() {
    local stat ticks fields
    stat=$(</proc/$$/stat)
    stat=${stat##*) }   # the fields after the command name
    read -r -a fields <<<"$stat"
    ticks=$(getconf CLK_TCK)
    # utime, stime, cutime and cstime: fields 14 to 17 of the line, 12 to 15 here.
    echo $(((fields[11] + fields[12] + fields[13] + fields[14]) * 100 / ticks))
}

_lindorel_now_cs() {
    local t=${EPOCHREALTIME/[.,]/}
    echo $((t / 10000))
}

_lindorel_phase_end() {
    [[ -z "$LINDOREL_PHASE" ]] && return 0
    local wall cpu
    wall=$(($(_lindorel_now_cs) - LINDOREL_PHASE_WALL0))
    cpu=$(($(_lindorel_children_cpu) - LINDOREL_PHASE_CPU0))
    LINDOREL_PHASES+=("$LINDOREL_PHASE $wall $cpu")
    LINDOREL_PHASE=""
}

# 12345 hundredths -> "2m03.4s"
_lindorel_duration() {
    local cs=$1
    printf '%dm%02d.%ds' $((cs / 6000)) $((cs % 6000 / 100)) $((cs % 100 / 10))
}

_lindorel_print_phases() {
    local rc=$?
    _lindorel_phase_end
    if ((${#LINDOREL_PHASES[@]})); then
        local phase name wall cpu total_wall=0 total_cpu=0
        echo "Time taken ($(nproc) cores):"
        for phase in "${LINDOREL_PHASES[@]}"; do
            read -r name wall cpu <<<"$phase"
            printf '  %-6s %s wall, %s CPU (user+sys)\n' "$name" "$(_lindorel_duration "$wall")" \
                "$(_lindorel_duration "$cpu")"
            total_wall=$((total_wall + wall))
            total_cpu=$((total_cpu + cpu))
        done
        printf '  %-6s %s wall, %s CPU (user+sys)\n' total "$(_lindorel_duration "$total_wall")" \
            "$(_lindorel_duration "$total_cpu")"
    fi
    return $rc
}

lindorel_phase_start() {
    _lindorel_phase_end
    trap _lindorel_print_phases EXIT
    LINDOREL_PHASE=$1
    LINDOREL_PHASE_WALL0=$(_lindorel_now_cs)
    LINDOREL_PHASE_CPU0=$(_lindorel_children_cpu)
}
