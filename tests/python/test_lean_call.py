"""`get` and `get_from_native_real` serve plain calls through a lean call and leave
every other call to the binding library's own function, which they show as
`__func__`, as the library's methods do. Every call gives what the same call of
that function gives: random calls, good and bad, each made both ways. A call is
converted and evaluated once, even when it fails, and plain calls are the lean
call's own."""

import os
import random
import sys
import tracemalloc

import pytest

import numora

N = numora.numora
# NUMORA_DIFFERENTIAL_SCALE multiplies the number of random calls (default 1: a
# million in all); NUMORA_DIFFERENTIAL_SEED picks other ones than CI's.
SCALE = float(os.environ.get("NUMORA_DIFFERENTIAL_SCALE", "1"))
SEED = int(os.environ.get("NUMORA_DIFFERENTIAL_SEED", "0"))
NO_SELF = object()  # the method called through the class with no argument for self


@pytest.mark.parametrize("name", ["get", "get_from_native_real"])
def test_methods_show_what_the_library_methods_show(name):
    ours, theirs = N.__dict__[name], N.__dict__["getPrecision"]
    assert getattr(N, name) is ours
    assert type(ours.__func__) is type(theirs.__func__)
    assert type(ours.__self__) is type(theirs.__func__.__self__)
    assert (ours.__name__, ours.__qualname__, ours.__module__) == (name, "PyCapsule." + name, "numora")
    assert ours.__doc__ == ours.__func__.__doc__ and ours.__doc__.startswith(name + "(self: numora.numora, ")
    assert ours.__text_signature__ is None
    obj = N("x")
    bound = getattr(obj, name)
    # The lean call (Python 3.8 and later) binds as itself; the library's
    # instancemethod binds its function.
    lean = sys.version_info >= (3, 8)
    assert (bound.__self__, bound.__func__) == (obj, ours if lean else ours.__func__)
    assert repr(bound) == f"<bound method PyCapsule.{name} of {obj!r}>"
    values = {"x": "2"} if name == "get" else {"x": 2.0}
    assert bound(values) == ours(obj, values) == "2"


class Counted:
    """A number that counts its conversions, by __float__ or by __index__."""

    def __init__(self, value):
        self.value = value
        self.conversions = 0

    def __float__(self):
        self.conversions += 1
        return float(self.value)

    def __index__(self):
        self.conversions += 1
        return int(self.value)


@pytest.mark.parametrize(
    "name, values, error",
    [
        ("get", {"x": "1", "y": "2"}, None),
        ("get", {"x": "1", "y": "0"}, "Division by zero"),
        ("get", {"x": "a", "y": "1"}, "Unable to parse"),
        ("get", {"x": "1"}, "not found"),
        ("get_from_native_real", {"x": 1.0, "y": 2.0}, None),
        ("get_from_native_real", {"x": 1.0, "y": 0.0}, "Division by zero"),
        ("get_from_native_real", {"x": 1.0}, "not found"),
    ],
)
def test_a_call_converts_and_evaluates_once(name, values, error):
    # Values that are numbers only by a hook of their own are no plain call:
    # the lean call hands it on, and pybind11 converts each of them once. A
    # failing evaluation converts no more than a succeeding one; a call made
    # again after the failure would convert everything a second time.
    if name == "get_from_native_real":
        values = {key: Counted(value) for key, value in values.items()}
    digits, format = Counted(5), Counted(0)
    call = getattr(N("x/y", 16), name)
    if error is None:
        assert call(values, digits, format=format) == "0.5"
    else:
        with pytest.raises((ValueError, RuntimeError), match=error):
            call(values, digits, format=format)
    hooks = [digits, format] + [value for value in values.values() if isinstance(value, Counted)]
    assert [hook.conversions for hook in hooks] == [1] * len(hooks)


@pytest.mark.skipif(sys.version_info < (3, 8), reason="no lean call before Python 3.8: pybind11 makes every call")
@pytest.mark.parametrize("name, value", [("get", "2"), ("get_from_native_real", 2.0)])
def test_plain_calls_are_made_by_the_lean_call(name, value):
    # pybind11's function reads a dict of values from a copy of its items, a
    # list that costs at least a pointer per value; the lean call reads the
    # dict where it is and allocates no Python memory for it. The peak of the
    # traced memory during one call tells them apart whatever the freelists
    # hold; the calls that are handed on show that it does.
    count = 4000
    values = {f"v{i}": value for i in range(count)}
    values.update(x=value, y=value)
    subclassed = DictSubclass(values)
    obj = N("x*y+1", 16)
    method = getattr(N, name)

    def peak(call, *args):
        assert call(*args) == "5"  # and any first-call caches filled
        if tracemalloc.is_tracing():
            pytest.skip("tracemalloc already traces: its peak is not this call's")
        tracemalloc.start()
        try:
            call(*args)
            return tracemalloc.get_traced_memory()[1]
        finally:
            tracemalloc.stop()

    assert peak(method.__func__, obj, values) >= 8 * count
    assert peak(getattr(obj, name), subclassed) >= 8 * count
    assert peak(getattr(obj, name), values) < count
    assert peak(method, obj, values, 0, 0) < count


class DictSubclass(dict):
    pass


class StrSubclass(str):
    pass


class IntSubclass(int):
    pass


class FloatSubclass(float):
    pass


class NumoraSubclass(N):
    pass


POLY = "((((((((2*x-3)*x+5)*x-7)*x+11)*x-13)*x+17)*x-19)*x+23)"


def make_objects():
    """Initialised objects of several levels and expressions, and selves that are not."""
    good = [N(e, p) for e, p in [("x*y+1", 16), ("x*y+1", 32), ("x*y+1", 1024), (POLY, 16), ("x/y", 16),
                                  ("sin(x)+y^2", 24), ("x", 48), ("1", 16), ("z+x", 16), ("x>y", 16),
                                  ("sqrt(x)-log(y)", 128)]]
    raised = N("x*y", 16)
    raised.setPrecision(100)  # evaluates at the old level until the expression is set again
    good.append(raised)
    bad = [None, N.__new__(N), NumoraSubclass("x*y+1", 16), 3, "x", {"x": "1"}]
    return good, bad


KEYS = ["x", "x", "x", "y", "y", "y", "z", b"x", b"y", "X", "xx", "", "\u00e9", "\ud800", StrSubclass("x"), 1, None]
TEXTS = ["2", "3.5", "-0", "0", "1e10", "1e-400", "1e999999999", "-1e999999999", "nan", "inf", "-inf", "NaN",
         " 1", "1 ", "abc", "", "0x10", "1_000", "+5", ".5", "5.", "1e", "\x00", "1\x002", "\uff11", "\ud800",
         "0.1234567890123456789012345678901234567890", "-7e-5", "99999999999999999999e-3",
         b"2", b"\xff", b"1.5", b"-3e2", bytearray(b"2"), StrSubclass("2"), 2, 2.5, None]
REALS = [0.5, 1.5, -2.25, -0.0, 0.0, float("nan"), float("inf"), float("-inf"), 1e308, 5e-324, 0.1, 2, -3, 0,
         2 ** 53 + 1, 10 ** 400, -(10 ** 400), True, FloatSubclass(1.5), IntSubclass(3), "2", b"2", None]
DIGITS = [0, 0, 0, 0, 1, 2, 3, 5, 10, 17, 40, -1, -2, 100, 5000, -3, -100, 2 ** 62, 2 ** 63 - 1, -(2 ** 63),
          2 ** 63, -(2 ** 63) - 1, 10 ** 30, True, 1.0, IntSubclass(3), None, "2", numora.fixed]
FORMATS = [0, 0, 0, 0, 4096, 8192, 12288, 32, 16, 4128, 8208, 8240, 4144, 4, 512, 32768, -1, -4096, 2 ** 31 - 1,
           -(2 ** 31), 2 ** 31, -(2 ** 31) - 1, True, 1.0, IntSubclass(32), None, numora.scientific]
NAMES = ["mapVariableValues", "digits", "format"]
STRAY_NAMES = ["self", "digit", "mapvariablevalues", "Format", "values"]


def pick(rng, pool, plain):
    """Mostly one of the first `plain` entries, which convert; now and then any."""
    return rng.choice(pool[:plain]) if rng.random() < 0.75 else rng.choice(pool)


def random_dict(rng, real):
    values = REALS if real else TEXTS
    d = {}
    for key in ("x", "y"):
        if rng.random() < 0.85:
            d[key] = pick(rng, values, 12)
    for _ in range(rng.choice([0, 0, 1, 2])):
        key = rng.choice(KEYS)
        try:
            d[key] = pick(rng, values, 12)
        except TypeError:  # an unhashable key is never there
            pass
    if rng.random() < 0.03:
        d = {**{f"v{i}": values[0] for i in range(rng.choice([9, 17, 40]))}, **d}  # more than the inline room
    if rng.random() < 0.9:
        return d
    return rng.choice([DictSubclass(d), list(d.items()), None, 0, "x", set()])


def random_call(rng, good, bad, real):
    """(self or NO_SELF, positional arguments after self, keyword arguments)."""
    self = rng.choice(good) if rng.random() < 0.93 else rng.choice(bad)
    arguments = [random_dict(rng, real), pick(rng, DIGITS, 13), pick(rng, FORMATS, 16)]
    given = rng.choice([0, 1, 1, 2, 3, 3])  # how many of the three are given at all
    positional = rng.randint(0, given)
    args = arguments[:positional]
    kwargs = {NAMES[i]: arguments[i] for i in range(positional, given)}
    if given < 3 and rng.random() < 0.3:  # a later one by keyword while an earlier one is absent
        later = rng.randrange(given, 3)
        kwargs[NAMES[later]] = arguments[later]
    r = rng.random()
    if r < 0.02:
        kwargs[rng.choice(STRAY_NAMES)] = 1
    elif r < 0.04 and positional:
        kwargs[NAMES[rng.randrange(positional)]] = arguments[0]  # given twice
    elif r < 0.05:
        args = arguments + [0]  # too many
    elif r < 0.06:
        self = NO_SELF
    keys = list(kwargs)
    rng.shuffle(keys)
    return self, args, {k: kwargs[k] for k in keys}


def outcome(call, self, args, kwargs):
    try:
        return "ok", call(*args, **kwargs) if self is NO_SELF else call(self, *args, **kwargs)
    except Exception as e:  # every exception class and text is compared
        return type(e), str(e)


_written_out = {}


def written_out(target, npos, keys):
    """A call written out in source, `o.get(a[0], digits=k["digits"])` or
    `N.get(o, ...)`, which the interpreter makes otherwise than a call with * and **."""
    shape = (target, npos, tuple(keys))
    if shape not in _written_out:
        parts = [f"a[{i}]" for i in range(npos)] + [f"{key}=k[{key!r}]" for key in keys]
        call = f"o.{target}({', '.join(parts)})" if "." not in target else f"{target}({', '.join(['o'] + parts)})"
        _written_out[shape] = eval(f"lambda o, *a, **k: {call}", {"N": N})
    return _written_out[shape]


@pytest.mark.differential
@pytest.mark.parametrize("method", [N.get, N.get_from_native_real], ids=["get", "get_from_native_real"])
def test_lean_call_gives_what_the_library_gives(method):
    good, bad = make_objects()
    real = method.__name__ == "get_from_native_real"
    cases = max(1, int(500_000 * SCALE))
    seed = SEED * 2 + real
    rng = random.Random(seed)
    results = set()
    for case in range(cases):
        self, args, kwargs = random_call(rng, good, bad, real)
        style = rng.random()
        if self is NO_SELF or style < 0.2:
            fast = outcome(method, self, args, kwargs)
        elif style < 0.4:
            fast = outcome(written_out("N." + method.__name__, len(args), kwargs), self, args, kwargs)
        elif not isinstance(self, N):  # the bound forms need an object of the class
            fast = outcome(method, self, args, kwargs)
        elif style < 0.6:
            fast = outcome(lambda s, *a, **k: getattr(s, method.__name__)(*a, **k), self, args, kwargs)
        else:
            fast = outcome(written_out(method.__name__, len(args), kwargs), self, args, kwargs)
        reference = outcome(method.__func__, self, args, kwargs)
        assert fast == reference, (seed, case, self, args, kwargs)
        results.add(fast[0])
    # Results and every kind of failure were reached (values that are numbers already are never unreadable).
    assert {"ok", TypeError, ValueError} | ({"ok"} if real else {RuntimeError}) <= results
