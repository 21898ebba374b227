"""Accuracy of every operator and function against mpmath, at every precision level.

Each case is evaluated through `get` (values as decimal texts) and through
`get_from_native_real` (values as doubles). The reference is computed by mpmath
from the exact input: the decimal text, or the exact binary value of the double
(mpmath.mpf(float) is exact), at a working precision well above the level.

Correct digits = -log10(relative error); a reference that is exactly zero is
judged by the absolute error instead. Truth values must be exactly 1 or 0.
Every case must reach a floor of correct digits: `level - 2`, or less where
the number library falls short on that case in some supported Boost release
(SHORTFALLS, with what was measured). A release that does better passes all
the same; one that does worse than the floor fails.

The levels above 1024 are marked `slow_levels` and run only on request
(`pytest -m slow_levels`, about four minutes): asin, acos and atan take about
20 s each at 8192 digits, so those levels run a smaller table.
"""

import math
import sys
from dataclasses import dataclass
from functools import lru_cache
from typing import Callable, Dict, Tuple

import mpmath
import pytest

import numora

DEFAULT_LEVELS = (16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024)
SLOW_LEVELS = (2048, 3072, 4096, 6144, 8192)

TEXT = "text"
DOUBLE = "double"
BOTH = (TEXT, DOUBLE)


@dataclass(frozen=True)
class Case:
    id: str
    expression: str
    values: Tuple[Tuple[str, str], ...]  # (name, decimal text), in argument order of `reference`
    reference: Callable
    truth: bool = False  # result must be exactly 1 or 0
    slow_modes: Tuple[str, ...] = ()  # modes also run at the slow levels
    extra_dps: int = 0  # extra working digits for ill-conditioned references


def case(id, expression, values, reference, truth=False, slow=(), extra_dps=0):
    return Case(id, expression, tuple(values.items()), reference, truth, tuple(slow), extra_dps)


def horner(coefficients, x):
    """The polynomial with `coefficients`, highest power first, at x."""
    value = mp.mpf(0)
    for coefficient in coefficients:
        value = value * x + coefficient
    return value


def unary(name, fn, text, slow=(), extra_dps=0):
    return case(f"{name}-{text}", f"{name}(x)", {"x": text}, fn, slow=slow, extra_dps=extra_dps)


def binary(name, symbol, fn, x, y, truth=False, slow=()):
    return case(f"{name}-{x}{symbol}{y}", f"x{symbol}y", {"x": x, "y": y}, fn, truth=truth, slow=slow)


def truth(holds):
    return mpmath.mpf(1 if holds else 0)


mp = mpmath

# At the slow levels every operator and function runs with one ordinary
# argument in both modes, and a few edge cases in text mode.
CASES = [
    # + - * /
    binary("add", "+", lambda x, y: x + y, "0.1", "0.2", slow=BOTH),
    binary("add", "+", lambda x, y: x + y, "1e20", "1e-20"),
    binary("add", "+", lambda x, y: x + y, "-1.5", "1.4999999999"),
    binary("sub", "-", lambda x, y: x - y, "1", "0.9999999999999", slow=BOTH),
    binary("sub", "-", lambda x, y: x - y, "123456.789", "-0.000987654321"),
    binary("mul", "*", lambda x, y: x * y, "1.0000000001", "0.9999999999", slow=BOTH),
    binary("mul", "*", lambda x, y: x * y, "123456789.123", "-0.000987654321"),
    binary("mul", "*", lambda x, y: x * y, "1e-300", "3e-200"),
    binary("div", "/", lambda x, y: x / y, "1", "3", slow=BOTH),
    binary("div", "/", lambda x, y: x / y, "22", "7"),
    binary("div", "/", lambda x, y: x / y, "1e300", "-7e-300"),
    # ^ (right operand is the exponent)
    binary("pow", "^", mp.power, "2", "0.5", slow=BOTH),
    binary("pow", "^", mp.power, "2", "0.3333333333333333"),
    binary("pow", "^", mp.power, "10.25", "100.5"),
    binary("pow", "^", mp.power, "1.0000001", "10000000"),
    binary("pow", "^", mp.power, "0.5", "-2.5"),
    binary("pow", "^", mp.power, "1e-10", "0.25"),
    binary("pow", "^", mp.power, "7", "23", slow=BOTH),
    binary("pow", "^", mp.power, "-2", "3"),
    binary("pow", "^", mp.power, "3", "-40"),
    binary("pow", "^", mp.power, "1.0000000000000000001", "10000000000000000000"),
    # comparisons and logic
    binary("gt", ">", lambda x, y: truth(x > y), "0.1000000000000001", "0.1", truth=True, slow=BOTH),
    binary("gt", ">", lambda x, y: truth(x > y), "-3", "2", truth=True),
    binary("lt", "<", lambda x, y: truth(x < y), "0.1", "0.1000000000000001", truth=True, slow=BOTH),
    binary("lt", "<", lambda x, y: truth(x < y), "2", "2", truth=True),
    binary("eq", "=", lambda x, y: truth(x == y), "2", "2.0", truth=True, slow=BOTH),
    binary("eq", "=", lambda x, y: truth(x == y), "0.1", "0.1000000000000001", truth=True),
    binary("or", "|", lambda x, y: truth(x != 0 or y != 0), "0", "0.5", truth=True, slow=BOTH),
    binary("or", "|", lambda x, y: truth(x != 0 or y != 0), "0", "0", truth=True),
    binary("and", "&", lambda x, y: truth(x != 0 and y != 0), "2", "3", truth=True, slow=BOTH),
    binary("and", "&", lambda x, y: truth(x != 0 and y != 0), "0.5", "0", truth=True),
    # sin cos tan
    unary("sin", mp.sin, "0.5", slow=BOTH),
    unary("sin", mp.sin, "1e-10"),
    unary("sin", mp.sin, "3.14159"),
    unary("sin", mp.sin, "-2.5"),
    unary("sin", mp.sin, "100.25"),
    unary("sin", mp.sin, "1000000"),
    unary("sin", mp.sin, "1e22", slow=(TEXT,)),
    unary("cos", mp.cos, "0.5", slow=BOTH),
    unary("cos", mp.cos, "1e-10"),
    unary("cos", mp.cos, "1.5707963"),
    unary("cos", mp.cos, "1.57079632679489661923", extra_dps=25),
    unary("cos", mp.cos, "3.14159265358979"),
    unary("cos", mp.cos, "1000.5"),
    unary("tan", mp.tan, "0.5", slow=BOTH),
    unary("tan", mp.tan, "1e-12"),
    unary("tan", mp.tan, "-1.2"),
    unary("tan", mp.tan, "1.5707963267", slow=(TEXT,)),
    unary("tan", mp.tan, "1.57079632679489661923", extra_dps=25),
    # asin acos atan
    unary("asin", mp.asin, "0.5", slow=BOTH),
    unary("asin", mp.asin, "1e-15"),
    unary("asin", mp.asin, "-0.999999"),
    unary("asin", mp.asin, "0.9999999999", slow=(TEXT,)),
    unary("asin", mp.asin, "1"),
    unary("acos", mp.acos, "0.5", slow=BOTH),
    unary("acos", mp.acos, "1e-20"),
    unary("acos", mp.acos, "0.9999999999"),
    unary("acos", mp.acos, "-0.9999999999"),
    unary("acos", mp.acos, "1"),
    unary("atan", mp.atan, "0.5", slow=BOTH),
    unary("atan", mp.atan, "1e-20"),
    unary("atan", mp.atan, "1"),
    unary("atan", mp.atan, "-3.75"),
    unary("atan", mp.atan, "1e20"),
    # log sqrt exp
    unary("log", mp.log, "2", slow=BOTH),
    unary("log", mp.log, "0.5"),
    unary("log", mp.log, "1.0000001", slow=(TEXT,)),
    unary("log", mp.log, "0.9999999"),
    unary("log", mp.log, "1"),
    unary("log", mp.log, "1e-300"),
    unary("log", mp.log, "1e300"),
    unary("sqrt", mp.sqrt, "2", slow=BOTH),
    unary("sqrt", mp.sqrt, "0.999999999999"),
    unary("sqrt", mp.sqrt, "12345.678"),
    unary("sqrt", mp.sqrt, "1e-300"),
    unary("sqrt", mp.sqrt, "1e300"),
    unary("exp", mp.exp, "1", slow=BOTH),
    unary("exp", mp.exp, "-1"),
    unary("exp", mp.exp, "1e-15"),
    unary("exp", mp.exp, "0.5"),
    unary("exp", mp.exp, "1000.5", slow=(TEXT,)),
    unary("exp", mp.exp, "-1000.5"),
    unary("exp", mp.exp, "23025.85"),
    # whole expressions
    case("mixed-0.5-1.5", "sin(x)*exp(y)+sqrt(x)", {"x": "0.5", "y": "1.5"},
         lambda x, y: mp.sin(x) * mp.exp(y) + mp.sqrt(x), slow=(TEXT,)),
    case("horner-1.1", "((((((((2*x-3)*x+5)*x-7)*x+11)*x-13)*x+17)*x-19)*x+23)", {"x": "1.1"},
         lambda x: horner([2, -3, 5, -7, 11, -13, 17, -19, 23], x)),
    case("pi", "pi", {}, lambda: +mp.pi, slow=(TEXT,)),
]

# The constant pi carries 156 decimals at every level: 156.8 correct digits.
PI_DIGITS = 156


@dataclass(frozen=True)
class Shortfall:
    """Where the number library loses more than the last two digits of a level:
    at the levels of each group in `below`, the case must still reach
    `level - below[group]` correct digits; elsewhere `level - 2`."""

    cause: str
    below: Dict[Tuple[int, ...], int]
    modes: Tuple[str, ...] = BOTH

    def floor(self, level: int) -> int:
        for levels, below in self.below.items():
            if level in levels:
                return level - below
        return level - 2


# Case id -> shortfall. Each floor lies a digit or more below the worst result
# measured with Boost 1.74 and 1.85 [correct digits below the level].
SHORTFALLS: Dict[str, Shortfall] = {
    # 1.74: [7.7] at 24 to 1024, [17.7] at 2048 to 8192; 1.85: none at 24 to 1024.
    # Both give 0 at level 16, where the reduction leaves nothing.
    "sin-1e22": Shortfall("reduction of a large argument", {
        DEFAULT_LEVELS[:1]: 16, DEFAULT_LEVELS[1:]: 9, SLOW_LEVELS: 19}),
    # 1.74: [10.5] at 1024, less at lower levels; 1.85: [2.0].
    "pow-1.0000000000000000001^10000000000000000000": Shortfall(
        "pow of a base near 1 to a huge exponent", {DEFAULT_LEVELS: 12}, modes=(TEXT,)),
    # 1.74: [4.8]; 1.85: none. (As a double the argument lies 6e-17 from pi/2.)
    "cos-1.57079632679489661923": Shortfall(
        "reduction of an argument 1e-21 from pi/2", {DEFAULT_LEVELS: 6}, modes=(TEXT,)),
    "tan-1.57079632679489661923": Shortfall(
        "reduction of an argument 1e-21 from pi/2", {DEFAULT_LEVELS: 6}, modes=(TEXT,)),
    # 1.74: [6.1] at 2048 to 8192, none below.
    "tan-1.5707963267": Shortfall(
        "reduction of an argument 1e-11 from pi/2", {SLOW_LEVELS: 8}, modes=(TEXT,)),
}


def floor_and_cause(c: Case, level: int, mode: str) -> Tuple[int, str]:
    """The correct digits that the case must reach at the level, and why that is below `level - 2`."""
    if c.id == "pi" and level - 2 > PI_DIGITS:
        return PI_DIGITS, f"the constant pi carries {PI_DIGITS} decimals"
    shortfall = SHORTFALLS.get(c.id)
    if shortfall is not None and mode in shortfall.modes and shortfall.floor(level) < level - 2:
        return shortfall.floor(level), shortfall.cause
    return level - 2, "level - 2"


def params():
    out = []
    for c in CASES:
        for level in DEFAULT_LEVELS + SLOW_LEVELS:
            slow = level in SLOW_LEVELS
            for mode in BOTH:
                if mode == DOUBLE and not c.values:
                    continue
                if slow and mode not in c.slow_modes:
                    continue
                marks = [pytest.mark.slow_levels] if slow else []
                out.append(pytest.param(c, level, mode, marks=marks, id=f"{c.id}-L{level}-{mode}"))
    return out


def inputs(c: Case, mode: str):
    """The values handed to the module and the exact mpmath values they stand for."""
    if mode == TEXT:
        return {name: text for name, text in c.values}, [mpmath.mpf(text) for _, text in c.values]
    doubles = {name: float(text) for name, text in c.values}
    return doubles, [mpmath.mpf(doubles[name]) for name, _ in c.values]


@lru_cache(maxsize=None)
def reference(c: Case, level: int, mode: str):
    """The exact result to well beyond `level` digits, checked by a second, wider run."""
    results = []
    for guard in (40, 80):
        with mpmath.workdps(level + guard + c.extra_dps):
            _, args = inputs(c, mode)
            results.append(c.reference(*args))
    low, high = results
    with mpmath.workdps(level + 80 + c.extra_dps):
        if high != 0:
            assert abs(low - high) <= abs(high) * mpmath.mpf(10) ** -(level + 20), "unstable reference"
        else:
            assert low == 0, "unstable reference"
    return high


@pytest.fixture(scope="module", autouse=True)
def long_int_texts():
    """Results at the top levels have more digits than Python reads into an int by default."""
    if not hasattr(sys, "set_int_max_str_digits"):
        yield
        return
    saved = sys.get_int_max_str_digits()
    sys.set_int_max_str_digits(0)
    yield
    sys.set_int_max_str_digits(saved)


@lru_cache(maxsize=None)
def engine(expression: str, level: int):
    return numora.numora(_expression=expression, _precision=level)


def evaluate(c: Case, level: int, mode: str) -> str:
    values, _ = inputs(c, mode)
    e = engine(c.expression, level)
    if mode == TEXT:
        return e.get(mapVariableValues=values)
    return e.get_from_native_real(mapVariableValues=values)


def correct_digits(text: str, ref, level: int) -> float:
    """-log10 of the relative error (absolute error when the reference is zero)."""
    if text.lstrip("+-") in ("nan", "inf"):
        return -math.inf
    with mpmath.workdps(level + 80):
        got = mpmath.mpf(text)
        error = abs(got - ref)
        if error == 0:
            return math.inf
        if ref != 0:
            error /= abs(ref)
        return float(-mpmath.log10(error))


@pytest.mark.parametrize("c, level, mode", params())
def test_accuracy(c: Case, level: int, mode: str):
    text = evaluate(c, level, mode)
    ref = reference(c, level, mode)
    if c.truth:
        assert text == ("1" if ref else "0")
        return
    digits = correct_digits(text, ref, level)
    floor, cause = floor_and_cause(c, level, mode)
    assert digits >= floor, (
        f"{c.expression} with {dict(c.values)} ({mode}) at level {level}: "
        f"{digits:.1f} correct digits, below the floor of {floor} ({cause}); "
        f"result {text[:60]}")

