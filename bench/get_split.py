"""Where one `get` spends its time, stage by stage, at a few levels.

    python bench/get_split.py [--stage-times PATH]

The C++ stages come from numora_stage_times, built with -DNUMORA_BUILD_BENCH=ON
(default path: build/release/numora_stage_times, which
`cmake -S . -B build/release -G Ninja -DNUMORA_BUILD_BENCH=ON && cmake --build build/release`
builds): reading the value texts, the routines (the arithmetic itself, with
their operands copied in), the walk of the tree around them, and writing the
result text. The Python side is the time of `get` from Python less that of the
whole C++ call: the dict conversion is the extra time of a dict of two floats
over an empty one, less the conversion of two doubles to numbers, and the rest
is the call itself (argument parsing, dispatch, the result's str).
"""

import argparse
import contextlib
import os
import pathlib
import subprocess
import sys
import time

import numora

CASES = (
    ("x*y+1", "x*y+1", {"x": "0.5", "y": "1.5"}),
    ("poly8", "((((((((2*x-3)*x+5)*x-7)*x+11)*x-13)*x+17)*x-19)*x+23)", {"x": "1.1"}),
)
LEVELS = (16, 32, 1024)


@contextlib.contextmanager
def native_stdout_silenced():
    """Every construction writes a line to the C++ standard output."""
    sys.stdout.flush()
    saved, devnull = os.dup(1), os.open(os.devnull, os.O_WRONLY)
    os.dup2(devnull, 1)
    try:
        yield
    finally:
        os.dup2(saved, 1)
        os.close(saved)
        os.close(devnull)


def ns_per_call(fn, rounds=20, loop_seconds=0.002):
    """The fastest of `rounds` loops of about loop_seconds each: the least disturbed by other work."""
    n = 1
    while True:
        t0 = time.perf_counter()
        for _ in range(n):
            fn()
        if time.perf_counter() - t0 > loop_seconds:
            break
        n *= 2
    loops = []
    for _ in range(rounds):
        t0 = time.perf_counter()
        for _ in range(n):
            fn()
        loops.append((time.perf_counter() - t0) / n)
    return min(loops) * 1e9


def cpp_stages(binary, expression, level, values):
    out = subprocess.run([binary, expression, str(level)] + [f"{k}={v}" for k, v in values.items()],
                         capture_output=True, text=True, check=True).stdout
    return {name: float(ns) for name, ns in (line.split() for line in out.splitlines())}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    default = pathlib.Path(__file__).resolve().parent.parent / "build" / "release" / "numora_stage_times"
    parser.add_argument("--stage-times", default=str(default), help="path of numora_stage_times")
    parser.add_argument("--repeats", type=int, default=5, help="alternations of the Python and C++ measurements")
    args = parser.parse_args()
    if not os.path.isfile(args.stage_times):
        sys.exit(f"{args.stage_times} is missing; build it from the top of the source tree with\n"
                 "  cmake -S . -B build/release -G Ninja -DNUMORA_BUILD_BENCH=ON && cmake --build build/release\n"
                 "or name another one with --stage-times")

    def fastest(measure):
        """Python and C++ measurements take turns; each keeps its fastest."""
        best = {}
        for _ in range(args.repeats):
            for k, v in measure().items():
                best[k] = min(best.get(k, v), v)
        return best

    with native_stdout_silenced():
        one = numora.numora("1", 16)
    empty, two = {}, {"x": 0.5, "y": 1.5}
    d = fastest(lambda: {"two": ns_per_call(lambda: one.get_from_native_real(two, 1)),
                         "empty": ns_per_call(lambda: one.get_from_native_real(empty, 1)),
                         **cpp_stages(args.stage_times, "1", 16, {})})
    dict_ns = d["two"] - d["empty"] - 2 * d["real"]

    cols = ("call", "dict", "read", "walk", "routines", "write", "get")
    print("Nanoseconds per get (digits 0, format 0), the fastest of many loops; call = get from Python less")
    print("the whole C++ call and the dict conversion")
    head = f"{'expression':<12}{'level':>6}" + "".join(f"{c:>9}" for c in cols) + "   shares of get"
    print(head)
    print("-" * (len(head) + 30))
    for name, text, values in CASES:
        for level in LEVELS:
            with native_stdout_silenced():
                e = numora.numora(text, level)
            c = fastest(lambda: {"get": ns_per_call(lambda: e.get(values)),
                                 **cpp_stages(args.stage_times, text, level, values)})
            total = c["get"]
            parts = {"call": total - c["whole"] - dict_ns, "dict": dict_ns, "read": c["read"], "walk": c["walk"],
                     "routines": c["routines"], "write": c["write"]}
            shares = " ".join(f"{k} {100 * v / total:.0f}%" for k, v in parts.items())
            print(f"{name:<12}{level:>6}" + "".join(f"{v:>9.0f}" for v in parts.values()) + f"{total:>9.0f}   "
                  + shares, flush=True)


if __name__ == "__main__":
    main()
