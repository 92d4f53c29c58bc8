#!/usr/bin/env python3
"""devtools/linkedges.py on the small tree of linkedges/: it lists the PUBLIC
edge only a source stands behind and the edge nothing includes, and nothing
else (not the edge used through another library's header)."""
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
script = os.path.join(os.path.dirname(here), "linkedges.py")
run = subprocess.run([sys.executable, script, "--source", os.path.join(here, "linkedges")],
                     capture_output=True, text=True)
expected = """PUBLIC edges no header of the library stands behind (make them PRIVATE):
  lindorel_a -> lindorel_b (PUBLIC)
Edges no file of the library includes (remove them, then build):
  lindorel_a -> lindorel_d (PRIVATE)
"""
if run.returncode != 1 or run.stdout != expected:
    sys.stderr.write(f"exit {run.returncode}, output:\n{run.stdout}{run.stderr}\nexpected exit 1 and:\n{expected}")
    sys.exit(1)
print("ok")
