#!/usr/bin/env python3
"""Runs a command and prints its wall time in seconds and its peak resident
memory in KiB (largest child), e.g. `measure.py -- curl ...`."""
import resource
import subprocess
import sys
import time

argv = sys.argv[sys.argv.index("--") + 1:]
start = time.perf_counter()
completed = subprocess.run(argv, stdout=subprocess.DEVNULL)
elapsed = time.perf_counter() - start
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print(f"{elapsed:.4f} {peak}")
sys.exit(completed.returncode)
