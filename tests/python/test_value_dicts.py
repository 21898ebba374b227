"""The dict of values of `get` and `get_from_native_real`: which host objects it
accepts and how, which it refuses, and what the call then gives. Each expected
outcome is what the binding library's standard conversion of a dict to a
std::map gives for the same input."""

import collections
import decimal
import fractions
import sys
import types

import pytest

import numora

GET_SIGNATURE = (
    "get(): incompatible function arguments. The following argument types are supported:\n"
    "    1. (self: numora.numora, mapVariableValues: dict[str, str] = {}, digits: int = 0, format: int = 0) -> str\n"
)
REAL_SIGNATURE = (
    "get_from_native_real(): incompatible function arguments. The following argument types are supported:\n"
    "    1. (self: numora.numora, mapVariableValues: dict[str, float] = {}, digits: int = 0, format: int = 0)"
    " -> str\n"
)
NOT_FOUND = "The required value is not found during the calculation of the expression, id: {}"
UNREADABLE = 'Unable to parse the string "{}" as a floating point value.'


class DictSubclass(dict):
    pass


class DictHidingItsItems(dict):
    """Iteration and items() of the subclass are not used: the dict's own entries are."""

    def __iter__(self):
        return iter(["zz"])

    def items(self):
        return [("zz", "9")]

    def keys(self):
        return ["zz"]


class StrSubclass(str):
    pass


class BytesSubclass(bytes):
    pass


class BytearraySubclass(bytearray):
    pass


class HashableBytearray(bytearray):
    def __hash__(self):
        return hash(bytes(self))


class FloatSubclass(float):
    pass


class IntSubclass(int):
    pass


class HasFloat:
    def __float__(self):
        return 2.5


class HasIndex:
    def __index__(self):
        return 7


class FloatRaises:
    def __float__(self):
        raise ValueError("no")


class FloatReturnsText:
    def __float__(self):
        return "x"


def ok(text):
    return ("ok", text)


def fails(kind, message):
    return (kind, message)


REFUSED = (TypeError, None)


def check(call, expected, signature):
    kind, text = expected
    if kind == "ok":
        assert call() == text
        return
    with pytest.raises(kind) as caught:
        call()
    if kind is TypeError:
        assert str(caught.value).startswith(signature + "\nInvoked with: ")
    else:
        assert str(caught.value) == text


# The expression x+y*0: x's value is the result, y must be present.
TEXT_CASES = [
    pytest.param({}, fails(ValueError, NOT_FOUND.format("x")), id="empty"),
    pytest.param({"x": "2", "y": "3"}, ok("2"), id="str"),
    pytest.param({b"x": "2", "y": "1"}, ok("2"), id="bytes-key"),
    pytest.param({"x": b"2", "y": b"1"}, ok("2"), id="bytes-value"),
    pytest.param({"x": bytearray(b"2"), "y": "1"}, ok("2"), id="bytearray-value"),
    pytest.param({"x": bytearray(), "y": "1"}, fails(RuntimeError, UNREADABLE.format("")), id="empty-bytearray"),
    pytest.param({HashableBytearray(b"x"): "4", "y": "1"}, ok("4"), id="hashable-bytearray-key"),
    pytest.param({StrSubclass("x"): StrSubclass("5"), "y": "1"}, ok("5"), id="str-subclass"),
    pytest.param({BytesSubclass(b"x"): BytesSubclass(b"6"), "y": "1"}, ok("6"), id="bytes-subclass"),
    pytest.param({"x": BytearraySubclass(b"7"), "y": "1"}, ok("7"), id="bytearray-subclass"),
    pytest.param(DictSubclass(x="2", y="1"), ok("2"), id="dict-subclass"),
    pytest.param(DictHidingItsItems(x="2", y="1"), ok("2"), id="dict-subclass-own-iteration-ignored"),
    pytest.param(collections.OrderedDict(x="2", y="1"), ok("2"), id="OrderedDict"),
    pytest.param(collections.defaultdict(str, x="2", y="1"), ok("2"), id="defaultdict"),
    pytest.param(types.MappingProxyType({"x": "2", "y": "1"}), REFUSED, id="mappingproxy"),
    pytest.param([("x", "2")], REFUSED, id="list-of-pairs"),
    pytest.param({"x", "y"}, REFUSED, id="set"),
    pytest.param(None, REFUSED, id="None"),
    pytest.param({"x": 2, "y": "1"}, REFUSED, id="int-value"),
    pytest.param({"x": 2.0, "y": "1"}, REFUSED, id="float-value"),
    pytest.param({"x": None}, REFUSED, id="None-value"),
    pytest.param({1: "2"}, REFUSED, id="int-key"),
    pytest.param({("x",): "2"}, REFUSED, id="tuple-key"),
    pytest.param({"x": "\ud800", "y": "1"}, REFUSED, id="lone-surrogate-value"),
    pytest.param({"\ud800": "1", "x": "1", "y": "1"}, REFUSED, id="lone-surrogate-key"),
    pytest.param({"x": "1", b"x": 5, "y": "1"}, REFUSED, id="refused-value-under-a-repeated-name"),
    pytest.param({"x": "\u00e9", "y": "1"}, fails(RuntimeError, UNREADABLE.format("\u00e9")), id="non-ascii-value"),
    pytest.param({"\u00e9": "1", "x": "3", "y": "1"}, ok("3"), id="non-ascii-key"),
    # Two keys with the same bytes: the first in dict order is kept, the other never read.
    pytest.param({"x": "1", b"x": "2", "y": "1"}, ok("1"), id="same-bytes-str-first"),
    pytest.param({b"x": "2", "x": "1", "y": "1"}, ok("2"), id="same-bytes-bytes-first"),
    pytest.param({"x": "1", b"x": "zz", "y": "1"}, ok("1"), id="same-bytes-unreadable-second"),
    pytest.param({b"x": "zz", "x": "1", "y": "1"}, fails(RuntimeError, UNREADABLE.format("zz")),
                 id="same-bytes-unreadable-first"),
    pytest.param({"x": "12\x00zz", "y": "1"}, ok("12"), id="value-read-up-to-NUL"),
    pytest.param({"x": "\x00", "y": "1"}, fails(RuntimeError, UNREADABLE.format("")), id="value-NUL-only"),
    pytest.param({"x\x00": "zz", "x": "1", "y": "1"}, fails(RuntimeError, UNREADABLE.format("zz")),
                 id="name-with-NUL-is-another-name"),
    # Every value is read, in byte order of the names.
    pytest.param({"b": "1q", "a": "2q"}, fails(RuntimeError, UNREADABLE.format("2q")), id="bad-texts-in-name-order"),
    pytest.param({"B": "1q", "a": "2q"}, fails(RuntimeError, UNREADABLE.format("1q")), id="upper-case-sorts-first"),
    pytest.param({"\u00e9": "q1", "\x7f": "q2", "x": "1", "y": "1"}, fails(RuntimeError, UNREADABLE.format("q2")),
                 id="utf8-bytes-sort-unsigned"),
    pytest.param({"": "bad", "x": "1", "y": "1"}, fails(RuntimeError, UNREADABLE.format("bad")), id="empty-name"),
    pytest.param({"x": "1"}, fails(ValueError, NOT_FOUND.format("y")), id="second-missing"),
    pytest.param({**{f"n{i}": str(i) for i in range(40)}, "x": "1", "y": "2"}, ok("1"), id="many-names"),
    pytest.param({**{f"n{i}": str(i) for i in range(40)}, "n7": "q", "x": "1", "y": "2"},
                 fails(RuntimeError, UNREADABLE.format("q")), id="many-names-one-unreadable"),
    pytest.param({**{f"n{i}": str(i) for i in range(20)}, b"n3": "bad", "x": "1", "y": "1"}, ok("1"),
                 id="many-names-same-bytes-later"),
    pytest.param({b"n3": "bad", **{f"n{i}": str(i) for i in range(20)}, "x": "1", "y": "1"},
                 fails(RuntimeError, UNREADABLE.format("bad")), id="many-names-same-bytes-first"),
    pytest.param({b"\xff": "1", "x": "1", "y": "1"}, ok("1"), id="name-not-utf8"),
]


@pytest.mark.parametrize(("values", "expected"), TEXT_CASES)
def test_get_value_dict(values, expected):
    obj = numora.numora("x+y*0", 16)
    check(lambda: obj.get(values), expected, GET_SIGNATURE)


REAL_CASES = [
    pytest.param({}, fails(ValueError, NOT_FOUND.format("x")), id="empty"),
    pytest.param({"x": 2.5, "y": 1.0}, ok("2.5"), id="float"),
    pytest.param({"x": 2, "y": 1}, ok("2"), id="int"),
    pytest.param({"x": True, "y": False}, ok("1"), id="bool"),
    pytest.param({"x": 10**400, "y": 1.0}, REFUSED, id="int-beyond-double"),
    pytest.param({"x": FloatSubclass(1.5), "y": 1.0}, ok("1.5"), id="float-subclass"),
    pytest.param({"x": IntSubclass(3), "y": 1.0}, ok("3"), id="int-subclass"),
    pytest.param({"x": HasFloat(), "y": 1.0}, ok("2.5"), id="has-float"),
    # The interpreter's own conversion to float takes __index__ from Python 3.8 on.
    pytest.param({"x": HasIndex(), "y": 1.0}, ok("7") if sys.version_info >= (3, 8) else REFUSED, id="has-index"),
    pytest.param({"x": FloatRaises(), "y": 1.0}, REFUSED, id="float-raises"),
    pytest.param({"x": FloatReturnsText(), "y": 1.0}, REFUSED, id="float-returns-text"),
    # A double whose decimal digits all fit the level: the library's conversion of
    # longer ones differs in its last digits between Boost versions.
    pytest.param({"x": fractions.Fraction(5, 32), "y": 1.0}, ok("0.15625"), id="Fraction"),
    pytest.param({"x": decimal.Decimal("1.25"), "y": 1.0}, ok("1.25"), id="Decimal"),
    pytest.param({"x": 1j, "y": 1.0}, REFUSED, id="complex"),
    pytest.param({"x": "2", "y": 1.0}, REFUSED, id="str-value"),
    pytest.param({"x": None, "y": 1.0}, REFUSED, id="None-value"),
    pytest.param({"x": bytearray(b"2"), "y": 1.0}, REFUSED, id="bytearray-value"),
    pytest.param({"x": memoryview(b"1"), "y": 1.0}, REFUSED, id="memoryview-value"),
    pytest.param({b"x": 2.0, "y": 1.0}, ok("2"), id="bytes-key"),
    pytest.param({"x": float("nan"), "y": 1.0}, ok("nan"), id="nan"),
    pytest.param({"x": float("inf"), "y": 1.0}, ok("inf"), id="inf"),
    pytest.param({"x": -0.0, "y": 1.0}, ok("0"), id="minus-zero"),
    pytest.param({2: 2.0}, REFUSED, id="int-key"),
    pytest.param([("x", 1.0)], REFUSED, id="list-of-pairs"),
    pytest.param(types.MappingProxyType({"x": 1.0, "y": 1.0}), REFUSED, id="mappingproxy"),
    pytest.param(DictSubclass(x=1.0, y=1.0), ok("1"), id="dict-subclass"),
    pytest.param({"x": 1.0, b"x": 2.0, "y": 1.0}, ok("1"), id="same-bytes-str-first"),
    pytest.param({b"x": 2.0, "x": 1.0, "y": 1.0}, ok("2"), id="same-bytes-bytes-first"),
    pytest.param({"\ud800": 1.0, "x": 1.0, "y": 1.0}, REFUSED, id="lone-surrogate-key"),
]


@pytest.mark.parametrize(("values", "expected"), REAL_CASES)
def test_get_from_native_real_value_dict(values, expected):
    obj = numora.numora("x+y*0", 16)
    check(lambda: obj.get_from_native_real(values), expected, REAL_SIGNATURE)


class DropsKey:
    """A value whose conversion removes an entry already converted."""

    def __init__(self, values, key):
        self.values, self.key = values, key

    def __float__(self):
        self.values.pop(self.key)
        return 1.0


class ClearsOnIndex:
    """A digit count whose conversion, after the dict's, empties the dict."""

    def __init__(self, values):
        self.values = values

    def __index__(self):
        self.values.clear()
        return 0


def test_dict_changed_while_the_arguments_are_converted():
    # What was converted before the change is what the evaluation sees.
    obj = numora.numora("x+y*0", 16)
    values = {"x": 1.5}
    values["y"] = DropsKey(values, "x")
    assert obj.get_from_native_real(values) == "1.5"
    texts = {"x": "2." + "5" * 40, "y": bytearray(b"1")}
    assert obj.get(texts, ClearsOnIndex(texts)).startswith("2.5555")
    reals = {"x": 4.0, "y": 1.0}
    assert obj.get_from_native_real(reals, ClearsOnIndex(reals)) == "4"


def drops_itself(change, result, method="__float__"):
    """The dict {"x": value} whose value, made only for it, drops itself on conversion."""
    values = {}
    kind = type("Drops", (), {method: lambda self: self.run()})
    value = kind()
    value.run = lambda: (change(values), result)[1]
    values["x"] = value
    return values


def replace_x(values):
    values["x"] = 9.0


def add_many(values):
    values.update({f"n{i}": float(i) for i in range(50)})  # the dict's table is rebuilt


@pytest.mark.parametrize(
    ("change", "result", "method", "expected"),
    [
        pytest.param(replace_x, None, "__float__", REFUSED, id="replaced-then-fails"),
        pytest.param(dict.clear, None, "__float__", REFUSED, id="cleared-then-fails"),
        pytest.param(add_many, None, "__float__", REFUSED, id="table-rebuilt-then-fails"),
        pytest.param(dict.clear, "2", "__float__", REFUSED, id="cleared-then-returns-text"),
        pytest.param(dict.clear, 2.5, "__float__", ok("2.5"), id="cleared-then-converts"),
        pytest.param(replace_x, 3.0, "__float__", ok("3"), id="replaced-then-converts"),
        pytest.param(dict.clear, None, "__index__", REFUSED, id="index-cleared-then-fails"),
        pytest.param(dict.clear, 7, "__index__", ok("7") if sys.version_info >= (3, 8) else REFUSED,
                     id="index-cleared-then-converts"),
    ],
)
def test_value_that_drops_itself_while_converted(change, result, method, expected):
    # Each case once ended in a use of the freed value: the process crashed.
    obj = numora.numora("x", 16)
    check(lambda: obj.get_from_native_real(drops_itself(change, result, method)), expected, REAL_SIGNATURE)


class IndexDropping:
    """A digit count or format whose __index__ drops the dict and the object's
    last other references, then gives `result` (None: a failed conversion)."""

    def __init__(self, values, result):
        self.values, self.result = values, result

    def __index__(self):
        self.values.clear()
        return self.result


@pytest.mark.parametrize("result", [None, 2], ids=["fails", "converts"])
@pytest.mark.parametrize("parameter", ["digits", "format"])
@pytest.mark.parametrize("method", ["get", "get_from_native_real"])
def test_count_that_drops_the_dict_while_converted(method, parameter, result):
    obj = numora.numora("x+y", 16)
    make = (lambda t: "".join(t)) if method == "get" else float  # values that only the dict holds
    values = {"x": make("1.25"), "y": make("1")}
    call = lambda: getattr(obj, method)(values, **{parameter: IndexDropping(values, result)})
    expected = {"digits": "2.2", "format": "2.25"}[parameter]
    check(call, REFUSED if result is None else ok(expected), GET_SIGNATURE if method == "get" else REAL_SIGNATURE)


def test_signatures_are_the_standard_ones():
    assert numora.numora.get.__doc__.splitlines()[0] == (
        "get(self: numora.numora, mapVariableValues: dict[str, str] = {}, digits: int = 0, format: int = 0) -> str"
    )
    assert numora.numora.get_from_native_real.__doc__.splitlines()[0] == (
        "get_from_native_real(self: numora.numora, mapVariableValues: dict[str, float] = {}, digits: int = 0,"
        " format: int = 0) -> str"
    )
