"""Speed of numora against decimal, mpmath, python-flint's arb and SymPy's lambdify, in one run.

    python bench/compare.py            # full run, a few minutes
    python bench/compare.py --quick    # shorter timings, smaller chains

Every evaluation, in every library, takes its values as decimal texts and
returns its result as text, as `numora.get` does, and sets its library's
precision first. mpmath runs on gmpy2 where gmpy2 is installed (pip install
".[bench]" installs it). Each rate is the median of several rounds in which
the libraries take turns.
"""

import argparse
import contextlib
import ctypes
import datetime
import decimal
import os
import platform
import resource
import sys
import time

import statistics

import flint
import mpmath
import sympy

import numora

LEVELS = (16, 32, 128, 1024, 8192)
VALUES = {"x": "0.5", "y": "1.5"}
POLY_VALUES = {"x": "1.1"}
# The same values as doubles, for get_from_native_real; 1.1 is not exact as a double.
REAL_VALUES = {"x": 0.5, "y": 1.5}
POLY_REAL_VALUES = {"x": 1.1}

# Degree 8 in Horner form; the brackets keep the right-grouping "-" harmless.
POLY = "((((((((2*x-3)*x+5)*x-7)*x+11)*x-13)*x+17)*x-19)*x+23)"
POLY_COEFFS = (2, -3, 5, -7, 11, -13, 17, -19, 23)

EXPRESSIONS = (
    ("x*y+1", "x*y+1", VALUES),
    ("poly8", POLY, POLY_VALUES),
    ("sin*exp+sqrt", "sin(x)*exp(y)+sqrt(x)", VALUES),
)
REAL_VALUES_OF = {"x*y+1": REAL_VALUES, "poly8": POLY_REAL_VALUES, "sin*exp+sqrt": REAL_VALUES}

try:
    _fflush = ctypes.CDLL(None).fflush
except (OSError, AttributeError):  # no C library handle to flush through
    def _fflush(_):
        return 0


@contextlib.contextmanager
def native_stdout_silenced():
    """Every construction writes a line to the C++ standard output; keep it out of the table."""
    sys.stdout.flush()
    _fflush(None)
    saved = os.dup(1)
    devnull = os.open(os.devnull, os.O_WRONLY)
    os.dup2(devnull, 1)
    try:
        yield
    finally:
        _fflush(None)
        os.dup2(saved, 1)
        os.close(saved)
        os.close(devnull)


def make(expression, level):
    with native_stdout_silenced():
        return numora.numora(_expression=expression, _precision=level)


def per_call(fn, budget, repeats=3):
    """Seconds per call: the best of `repeats` loops, each sized to fill about budget/repeats."""
    t0 = time.perf_counter()
    fn()
    first = time.perf_counter() - t0
    share = budget / repeats
    if first >= share:
        return first  # too slow to repeat within the budget
    n = max(1, int(share / max(first, 1e-7)))
    best = first
    for _ in range(repeats):
        t0 = time.perf_counter()
        for _ in range(n):
            fn()
        best = min(best, (time.perf_counter() - t0) / n)
    return best


# --- the same computations in the other libraries --------------------------------

def decimal_calls(level):
    ctx = decimal.Context(prec=level, Emax=decimal.MAX_EMAX, Emin=decimal.MIN_EMIN)
    D = decimal.Decimal

    def xy1():
        decimal.setcontext(ctx)
        return str(D(VALUES["x"]) * D(VALUES["y"]) + 1)

    def poly():
        decimal.setcontext(ctx)
        x = D(POLY_VALUES["x"])
        r = D(POLY_COEFFS[0])
        for c in POLY_COEFFS[1:]:
            r = r * x + c
        return str(r)

    return {"x*y+1": xy1, "poly8": poly, "sin*exp+sqrt": None}  # decimal has no sin


def mpmath_calls(level):
    mpf = mpmath.mpf

    def xy1():
        mpmath.mp.dps = level
        return str(mpf(VALUES["x"]) * mpf(VALUES["y"]) + 1)

    def poly():
        mpmath.mp.dps = level
        x = mpf(POLY_VALUES["x"])
        r = mpf(POLY_COEFFS[0])
        for c in POLY_COEFFS[1:]:
            r = r * x + c
        return str(r)

    def sinexp():
        mpmath.mp.dps = level
        x, y = mpf(VALUES["x"]), mpf(VALUES["y"])
        return str(mpmath.sin(x) * mpmath.exp(y) + mpmath.sqrt(x))

    return {"x*y+1": xy1, "poly8": poly, "sin*exp+sqrt": sinexp}


def arb_calls(level):
    arb, ctx = flint.arb, flint.ctx

    def xy1():
        ctx.dps = level
        return (arb(VALUES["x"]) * arb(VALUES["y"]) + 1).str(level, radius=False)

    def poly():
        ctx.dps = level
        x = arb(POLY_VALUES["x"])
        r = arb(POLY_COEFFS[0])
        for c in POLY_COEFFS[1:]:
            r = r * x + c
        return r.str(level, radius=False)

    def sinexp():
        ctx.dps = level
        x, y = arb(VALUES["x"]), arb(VALUES["y"])
        return (x.sin() * y.exp() + x.sqrt()).str(level, radius=False)

    return {"x*y+1": xy1, "poly8": poly, "sin*exp+sqrt": sinexp}


def sympy_calls(level):
    x, y = sympy.symbols("x y")
    mpf = mpmath.mpf
    out = {}
    for name, text, values in EXPRESSIONS:
        expr = sympy.sympify(text.replace("^", "**"), locals={"x": x, "y": y})
        names = sorted(values)
        f = sympy.lambdify([sympy.Symbol(n) for n in names], expr, modules="mpmath")
        texts = [values[n] for n in names]

        def call(f=f, texts=texts):
            mpmath.mp.dps = level
            return str(f(*[mpf(t) for t in texts]))

        out[name] = call
    return out


def numora_calls(level):
    out = {}
    for name, text, values in EXPRESSIONS:
        e = make(text, level)
        out[name] = lambda e=e, values=values: e.get(values)
    return out


def numora_native_calls(level):
    out = {}
    for name, text, _ in EXPRESSIONS:
        e = make(text, level)
        out[name] = lambda e=e, values=REAL_VALUES_OF[name]: e.get_from_native_real(values)
    return out


# --- sections ------------------------------------------------------------------------

def fmt_rate(seconds):
    if seconds is None:
        return "n/a"
    rate = 1.0 / seconds
    if rate >= 100:
        return f"{rate:,.0f}"
    if rate >= 1:
        return f"{rate:.1f}"
    return f"{rate:.3f}"


def check_agreement(level, results):
    """The libraries must agree before their speeds are compared."""
    texts = {lib: r for lib, r in results.items() if r is not None}
    with mpmath.workdps(level + 10):
        values = {lib: mpmath.mpf(t) for lib, t in texts.items()}
        ref = values["mpmath"]
        for lib, v in values.items():
            if ref != 0 and abs(v - ref) > abs(ref) * mpmath.mpf(10) ** -(level - 3):
                raise SystemExit(f"level {level}: {lib} disagrees with mpmath: {texts[lib][:50]}")


def section_rates(budget, rounds):
    print(f"Evaluations per second (values from text, result to text; higher is better), median of {rounds} rounds")
    print("numora native: get_from_native_real with the values as floats; vs decimal: numora's time over")
    print("decimal's (lower is better); vs arb: numora's speed over arb's (higher is better)")
    libs = ("numora", "numora native", "decimal", "mpmath", "arb", "sympy+mpmath")
    head = (f"{'expression':<14}{'level':>6}" + "".join(f"{lib:>15}" for lib in libs)
            + f"{'vs decimal':>12}{'vs arb':>9}")
    print(head)
    print("-" * len(head))
    for name, _, _ in EXPRESSIONS:
        for level in LEVELS:
            calls = {
                "numora": numora_calls(level)[name],
                "numora native": numora_native_calls(level)[name],
                "decimal": decimal_calls(level)[name],
                "mpmath": mpmath_calls(level)[name],
                "arb": arb_calls(level)[name],
                "sympy+mpmath": sympy_calls(level)[name],
            }
            check_agreement(level, {lib: (f() if f else None) for lib, f in calls.items() if lib != "numora native"})
            # Rounds in which every library takes its turn, so that drift hits all alike.
            times = {lib: [] for lib, f in calls.items() if f}
            for _ in range(rounds):
                for lib in times:
                    times[lib].append(per_call(calls[lib], budget / rounds, repeats=1))
            t = {lib: statistics.median(v) for lib, v in times.items()}
            row = f"{name:<14}{level:>6}" + "".join(f"{fmt_rate(t.get(lib)):>15}" for lib in libs)
            row += f"{t['numora'] / t['decimal']:>12.2f}" if "decimal" in t else f"{'n/a':>12}"
            row += f"{t['arb'] / t['numora']:>9.2f}"
            print(row, flush=True)
    mpmath.mp.dps = 15
    print()


def full_text(level):
    """A value text with every digit of the level: sqrt(2)."""
    return str(decimal.Context(prec=level).sqrt(decimal.Decimal(2)))


def section_split(budget):
    print("Cost of one get call, by parts, from differences of calls (microseconds)")
    print("  call          get of the expression 1 with no values, digits=1")
    print("  conv 0.5      get of 1 with {x: '0.5'}, minus call (every value given is converted)")
    print("  conv text     the same with a value text of all the level's digits")
    print("  conv double   get_from_native_real of 1 with {x: 0.5}, minus the same with no values")
    print("  eval ...      get of the expression with digits=1, minus get of 1 with the same values")
    print("  format        get of x with digits=0 (every stored digit of a full value), minus digits=1")
    print("  get total     get of x*y+1 with the values as in the table above, digits=0")
    cols = ("call", "conv 0.5", "conv text", "conv double", "eval x*y+1", "eval sin*exp", "format",
            "get total")
    head = f"{'level':>6}" + "".join(f"{c:>14}" for c in cols)
    print(head)
    print("-" * len(head))
    xy1, sinexp = EXPRESSIONS[0], EXPRESSIONS[2]
    for level in LEVELS:
        one, ident = make("1", level), make("x", level)
        e1, e2 = make(xy1[1], level), make(sinexp[1], level)
        long_values = {"x": full_text(level)}
        calls = {
            "call": lambda: one.get({}, 1),
            "short": lambda: one.get({"x": "0.5"}, 1),
            "long": lambda: one.get(long_values, 1),
            "native0": lambda: one.get_from_native_real({}, 1),
            "native": lambda: one.get_from_native_real({"x": 0.5}, 1),
            "xy1 values": lambda: one.get(xy1[2], 1),
            "xy1": lambda: e1.get(xy1[2], 1),
            "xy1 total": lambda: e1.get(xy1[2], 0),
            "sinexp": lambda: e2.get(sinexp[2], 1),
            "fmt1": lambda: ident.get(long_values, 1),
            "fmt0": lambda: ident.get(long_values, 0),
        }
        # Interleaved rounds, best of each, so that drift hits every call alike.
        t = {k: float("inf") for k in calls}
        for _ in range(3):
            for k, f in calls.items():
                t[k] = min(t[k], per_call(f, budget / 3, repeats=1))
        us = 1e6
        parts = (t["call"], t["short"] - t["call"], t["long"] - t["call"], t["native"] - t["native0"],
                 t["xy1"] - t["xy1 values"], t["sinexp"] - t["xy1 values"], t["fmt0"] - t["fmt1"],
                 t["xy1 total"])
        print(f"{level:>6}" + "".join(f"{p * us:>14.2f}" if abs(p * us) < 1e4 else f"{p * us:>14,.0f}"
                                      for p in parts), flush=True)
    print()


def section_failing(budget):
    print("A call that fails against the same call succeeding: sin(x)/y with y = 0 (ValueError) and y = 1")
    head = f"{'method':>22}{'level':>7}{'succeeds us':>14}{'fails us':>14}{'ratio':>8}"
    print(head)
    print("-" * len(head))

    def failing(call):
        def run():
            try:
                call()
            except ValueError:
                pass
        return run

    for level in (16, 2048):
        e = make("sin(x)/y", level)
        for method, good, bad in (
            ("get", {"x": "0.5", "y": "1"}, {"x": "0.5", "y": "0"}),
            ("get_from_native_real", {"x": 0.5, "y": 1.0}, {"x": 0.5, "y": 0.0}),
        ):
            call = getattr(e, method)
            calls = {"ok": lambda: call(good), "fails": failing(lambda: call(bad))}
            t = {k: float("inf") for k in calls}
            for _ in range(3):
                for k, f in calls.items():
                    t[k] = min(t[k], per_call(f, budget / 3, repeats=1))
            print(f"{method:>22}{level:>7}{t['ok'] * 1e6:>14.2f}{t['fails'] * 1e6:>14.2f}"
                  f"{t['fails'] / t['ok']:>8.2f}", flush=True)
    print()


def section_chains(sizes):
    print("Chains x+x+...+x: construction (parse) and one evaluation through the module")
    head = f"{'terms':>8}{'level':>7}{'construct s':>14}{'evaluate s':>13}{'result':>12}{'max RSS MB':>13}"
    print(head)
    print("-" * len(head))
    for n in sizes:
        text = "+".join(["x"] * n)
        for level in (16, 8192):
            t0 = time.perf_counter()
            e = make(text, level)
            built = time.perf_counter() - t0
            t0 = time.perf_counter()
            result = e.get({"x": "1"}, 0)
            evaluated = time.perf_counter() - t0
            del e
            rss = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
            print(f"{n:>8}{level:>7}{built:>14.4f}{evaluated:>13.4f}{result:>12}{rss:>13.0f}", flush=True)
    print()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quick", action="store_true", help="short timings and chains up to 10^4 terms")
    parser.add_argument("--rates-only", action="store_true", help="only the table of evaluations per second")
    parser.add_argument("--failing-only", action="store_true", help="only the failing against succeeding calls")
    args = parser.parse_args()
    budget = 0.05 if args.quick else 0.6
    rounds = 3 if args.quick else 7
    sizes = (1000, 10000) if args.quick else (1000, 10000, 100000)

    if hasattr(sys, "set_int_max_str_digits"):
        sys.set_int_max_str_digits(0)  # results of 8192 digits are read back for the agreement check
    started = time.perf_counter()
    print(f"numora {numora.__version__} benchmark, {datetime.datetime.now().isoformat(timespec='seconds')}")
    load = ", load average %.1f" % os.getloadavg()[0] if hasattr(os, "getloadavg") else ""
    print(f"cpu_count {os.cpu_count()}{load}, {platform.machine()}, Python {platform.python_version()}, "
          f"mpmath {mpmath.__version__} (backend {mpmath.libmp.BACKEND}), python-flint {flint.__version__}, "
          f"sympy {sympy.__version__}, "
          f"decimal {decimal.__version__} (libmpdec {getattr(decimal, '__libmpdec_version__', 'none')})")
    print()
    if args.failing_only:
        section_failing(budget)
        return
    section_rates(budget * 2, rounds)
    if not args.rates_only:
        section_split(budget)
        section_failing(budget)
        section_chains(sizes)
    print(f"total {time.perf_counter() - started:.0f} s")


if __name__ == "__main__":
    main()
