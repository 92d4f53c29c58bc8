#!/usr/bin/env python3
"""List the link edges between our libraries that nothing in the code stands behind.

Two kinds:
  public-unused  a PUBLIC dependency none of whose headers the library's own
                 headers include: it can be PRIVATE.
  unused         a dependency none of whose headers any file of the library
                 (header or source) includes, directly or through the headers
                 it includes: the edge can go (build to check that no symbol
                 of it is used all the same).

The edges and each library's files come from CMake itself: the script
configures a scratch build folder (testing off) with a code-model query and a
Graphviz dependency graph, so it sees exactly what the CMakeLists say. Only the
edges between the program's own libraries (lindorel_*) are checked; Qt and the
system libraries are left alone (the precompiled headers need Qt's include
folders whatever a library's sources include).

With --symbols BUILD (a built build folder) each edge nothing includes is also
checked in the built archives: whether the library's undefined symbols name any
the other defines (nm), which would mean the edge is needed after all.

Usage: devtools/linkedges.py [--source DIR] [--keep DIR] [--symbols BUILD]
Exit status 1 when an edge is listed, 0 when there is none.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
# An edge line: "node1" -> "node2" [ style = dotted ] // lindorel_a -> lindorel_b
EDGE_RE = re.compile(r'^\s*"node\d+" -> "node\d+"\s*(\[ style = (\w+) \])?\s*// (\S+) -> (\S+)\s*$')
# Graphviz styles CMake gives the edges: none for PUBLIC, dotted PRIVATE, dashed INTERFACE.
STYLES = {None: "PUBLIC", "dotted": "PRIVATE", "dashed": "INTERFACE"}
HEADER_EXT = (".h", ".hpp")
SOURCE_EXT = HEADER_EXT + (".cpp", ".cc", ".cxx")
MAX_FILE_BYTES = 4 << 20


def configure(source, build):
    query = os.path.join(build, ".cmake", "api", "v1", "query")
    os.makedirs(query, exist_ok=True)
    open(os.path.join(query, "codemodel-v2"), "w").close()
    with open(os.path.join(build, "CMakeGraphVizOptions.cmake"), "w") as f:
        f.write("set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
    dot = os.path.join(build, "deps.dot")
    subprocess.run(["cmake", "-S", source, "-B", build, "-G", "Ninja", "-DBUILD_TESTING=OFF",
                    "--graphviz=" + dot], check=True, stdout=subprocess.DEVNULL)
    return dot


def read_edges(dot):
    edges = []
    with open(dot) as f:
        for line in f:
            m = EDGE_RE.match(line)
            if m:
                edges.append((m.group(3), m.group(4), STYLES.get(m.group(2), m.group(2))))
    return edges


def read_files(build, source):
    """Each library target's own files, as paths relative to the source folder."""
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    index = [n for n in os.listdir(reply) if n.startswith("codemodel-v2-")]
    with open(os.path.join(reply, index[0])) as f:
        model = json.load(f)
    files = {}
    for target in model["configurations"][0]["targets"]:
        with open(os.path.join(reply, target["jsonFile"])) as f:
            t = json.load(f)
        if t["type"] not in ("STATIC_LIBRARY", "SHARED_LIBRARY", "INTERFACE_LIBRARY", "OBJECT_LIBRARY"):
            continue
        paths = []
        for s in t.get("sources", []):
            p = s["path"]
            if os.path.isabs(p):   # generated (unity sources, moc): not ours
                continue
            if p.endswith(SOURCE_EXT) and os.path.isfile(os.path.join(source, p)):
                paths.append(os.path.normpath(p))
        files[t["name"]] = paths
    return files


def includes_of(source, path):
    full = os.path.join(source, path)
    if os.path.getsize(full) > MAX_FILE_BYTES:
        return set()
    with open(full, encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = set()
    for name in INCLUDE_RE.findall(text):
        for candidate in (name, os.path.join(os.path.dirname(path), name)):
            candidate = os.path.normpath(candidate)
            if os.path.isfile(os.path.join(source, candidate)):
                found.add(candidate)
                break
    return found


def archives(build):
    found = {}
    for root, dirs, names in os.walk(build):
        dirs[:] = [d for d in dirs if not d.endswith((".dir", "_autogen"))]
        for n in names:
            if n.startswith("liblindorel_") and n.endswith(".a"):
                found.setdefault(n[3:-2], os.path.join(root, n))
    return found


def symbols(archive, defined):
    flag = "--defined-only" if defined else "--undefined-only"
    out = subprocess.run(["nm", "-P", "-g", flag, archive], check=True, capture_output=True, text=True).stdout
    return {line.split()[0] for line in out.splitlines() if line and not line.endswith(":") and " " in line}


def symbols_used(build, lib, dep):
    """How many symbols the archive of lib takes from that of dep (None: not built)."""
    found = archives(build)
    if lib not in found or dep not in found:
        return None
    return len(symbols(found[lib], False) & symbols(found[dep], True))


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--source", default=here, help="the source folder (default: this checkout)")
    ap.add_argument("--keep", help="configure into this folder and keep it (default: a temporary one)")
    ap.add_argument("--symbols", metavar="BUILD", help="also check the edges nothing includes in this built folder's archives")
    args = ap.parse_args()
    source = os.path.abspath(args.source)
    build = os.path.abspath(args.keep) if args.keep else tempfile.mkdtemp(prefix="linkedges-")
    try:
        dot = configure(source, build)
        edges = read_edges(dot)
        files = read_files(build, source)
    finally:
        if not args.keep:
            shutil.rmtree(build, ignore_errors=True)

    ours = {n for n in files if n.startswith("lindorel_") and not n.startswith("lindorel_pch_")}
    owner = {}
    for lib in ours:
        for p in files[lib]:
            if p.endswith(HEADER_EXT):
                owner.setdefault(p, lib)
    direct = {}

    def direct_includes(path):
        if path not in direct:
            direct[path] = includes_of(source, path)
        return direct[path]

    def reach(start):
        """Every file start includes, directly or through other headers."""
        seen, todo = set(), list(start)
        while todo:
            p = todo.pop()
            for i in direct_includes(p):
                if i not in seen:
                    seen.add(i)
                    todo.append(i)
        return seen

    used_by_headers, used_by_all = {}, {}
    for lib in ours:
        headers = [p for p in files[lib] if p.endswith(HEADER_EXT)]
        used_by_headers[lib] = {owner[i] for p in headers for i in direct_includes(p) if i in owner}
        used_by_all[lib] = {owner[i] for i in reach(files[lib]) if i in owner}

    unused, public_unused = [], []
    for lib, dep, kind in edges:
        if lib not in ours or dep not in ours or lib == dep:
            continue
        if dep not in used_by_all[lib]:
            unused.append((lib, dep, kind))
        elif kind == "PUBLIC" and dep not in used_by_headers[lib]:
            public_unused.append((lib, dep, kind))

    for title, rows in (("PUBLIC edges no header of the library stands behind (make them PRIVATE):", public_unused),
                        ("Edges no file of the library includes (remove them, then build):", unused)):
        print(title)
        for lib, dep, kind in sorted(rows):
            note = ""
            if args.symbols and rows is unused:
                n = symbols_used(os.path.abspath(args.symbols), lib, dep)
                note = " [not built]" if n is None else f" [takes {n} symbols of it: keep]" if n else " [no symbol of it used]"
            print(f"  {lib} -> {dep} ({kind}){note}")
        if not rows:
            print("  none")
    return 1 if unused or public_unused else 0


if __name__ == "__main__":
    sys.exit(main())
