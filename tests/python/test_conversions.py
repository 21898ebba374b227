"""How host values become the arguments of the system, and which are refused
before anything runs."""

import types

import pytest

import numora
from numora import fmtflags

COMPLEX = "Complex number indicator was founded in the expression: {}. Not implemented at the moment"


class Indexable:
    def __index__(self):
        return 30


class DictSubclass(dict):
    pass


# --- constructor ------------------------------------------------------------------


def test_defaults():
    obj = numora.numora("x")
    assert obj.getPrecision() == 24
    with pytest.raises(ValueError, match="^" + COMPLEX.format("i") + "$"):
        numora.numora("2*i")
    with pytest.raises(ValueError, match="^Unknown number value: X$"):
        numora.numora("X")


@pytest.mark.parametrize(
    "make",
    [
        pytest.param(lambda: numora.numora("x", 30), id="position"),
        pytest.param(lambda: numora.numora(_expression="x", _precision=30), id="keyword"),
        pytest.param(lambda: numora.numora("x", Indexable()), id="object-with-index"),
    ],
)
def test_precision_given_as(make):
    assert make().getPrecision() == 32


@pytest.mark.parametrize(
    ("precision", "level"),
    [
        pytest.param(True, 16, id="True-is-1"),
        pytest.param(False, 16, id="False-is-0"),
        pytest.param(fmtflags.internal, 256, id="flag-member-256"),
    ],
)
def test_precision_from_int_like(precision, level):
    assert numora.numora("x", precision).getPrecision() == level


@pytest.mark.parametrize(
    "precision",
    [
        pytest.param(-1, id="negative"),
        pytest.param(2**32, id="above-uint32"),
        pytest.param(30.0, id="float"),
        pytest.param("30", id="text"),
        pytest.param(None, id="None"),
    ],
)
def test_precision_refused_type(precision):
    with pytest.raises(TypeError):
        numora.numora("x", precision)


def test_largest_uint32_precision_converts_then_is_refused_by_the_object():
    with pytest.raises(ValueError, match="^The selected precision value 4294967295 exceeds the allowed maximum 8192$"):
        numora.numora("x", 2**32 - 1)


@pytest.mark.parametrize(
    ("unit", "message"),
    [
        pytest.param("", "Cannot convert empty string to a character", id="empty"),
        pytest.param("ij", "Expected a character, but multi-character string found", id="two-characters"),
        pytest.param("\u0101", "Character code point not in range(0x100)", id="above-U+00FF"),
        pytest.param(None, "Cannot convert None to a character", id="None"),
        pytest.param(b"", "Cannot convert empty string to a character", id="empty-bytes"),
        pytest.param(b"ij", "Expected a character, but multi-character string found", id="two-bytes"),
    ],
)
def test_imaginary_unit_refused_value(unit, message):
    with pytest.raises(ValueError) as caught:
        numora.numora("x", _imaginary_unit=unit)
    assert str(caught.value) == message


def test_imaginary_unit_refused_value_before_the_precision_is_looked_at():
    with pytest.raises(ValueError, match="^Cannot convert empty string to a character$"):
        numora.numora("x", 9000, "")


@pytest.mark.parametrize("unit", [5, 1.0, ["i"]], ids=["int", "float", "list"])
def test_imaginary_unit_refused_type(unit):
    with pytest.raises(TypeError):
        numora.numora("x", _imaginary_unit=unit)


@pytest.mark.parametrize("unit", ["j", b"j"], ids=["str", "bytes"])
def test_imaginary_unit_replaces_i(unit):
    with pytest.raises(ValueError, match="^" + COMPLEX.format("j") + "$"):
        numora.numora("sin(j)", _imaginary_unit=unit)
    assert numora.numora("2*i", _imaginary_unit=unit).get({"i": "3"}) == "6"


def test_imaginary_unit_e_acute_is_the_single_byte_e9():
    # As the single byte 0xE9 it never matches the UTF-8 expression text "é"
    # (0xC3 0xA9), but matches a bytes expression holding that one byte; the
    # complex message then carries it, escaped since it is not UTF-8.
    assert numora.numora("i", _imaginary_unit="\u00e9").get({"i": "3"}) == "3"
    with pytest.raises(ValueError) as caught:
        numora.numora(b"2*\xe9", _imaginary_unit="\u00e9")
    assert str(caught.value) == COMPLEX.format("\\xe9")


@pytest.mark.parametrize(
    ("flag", "stored"),
    [
        pytest.param(None, "SIN(x)", id="None-is-false"),
        pytest.param(0.0, "SIN(x)", id="float-zero-is-false"),
        pytest.param(2, "sin(x)", id="int-2-is-true"),
        pytest.param(0.5, "sin(x)", id="float-half-is-true"),
        pytest.param(True, "sin(x)", id="True"),
    ],
)
def test_case_flag_truth(flag, stored):
    assert numora.numora("SIN(x)", _case_insensitive=flag).getExpression() == stored


@pytest.mark.parametrize("flag", ["yes", "", [], [1]], ids=["text", "empty-text", "empty-list", "list"])
def test_case_flag_refused_type(flag):
    with pytest.raises(TypeError):
        numora.numora("x", _case_insensitive=flag)


@pytest.mark.parametrize(
    "expression",
    [pytest.param(b"x+1", id="bytes"), pytest.param("x+1", id="str")],
)
def test_expression_text_types(expression):
    assert numora.numora(expression).get({"x": "1"}) == "2"


@pytest.mark.parametrize(
    "expression",
    [
        pytest.param(None, id="None"),
        pytest.param(1, id="int"),
        pytest.param("\ud800", id="lone-surrogate"),
    ],
)
def test_expression_refused_type(expression):
    with pytest.raises(TypeError):
        numora.numora(expression)


def test_expression_keyword_is_required():
    with pytest.raises(TypeError):
        numora.numora()


# --- setters: positional only -----------------------------------------------------


@pytest.mark.parametrize(
    "call",
    [
        pytest.param(lambda o: o.setPrecision(precision=30), id="setPrecision"),
        pytest.param(lambda o: o.setPrecision(_precision=30), id="setPrecision-constructor-keyword"),
        pytest.param(lambda o: o.setExpression(expression="y"), id="setExpression"),
        pytest.param(lambda o: o.setPrecision(30.0), id="setPrecision-float"),
        pytest.param(lambda o: o.setExpression(5), id="setExpression-int"),
    ],
)
def test_setter_refused_arguments(call):
    obj = numora.numora("x")
    with pytest.raises(TypeError):
        call(obj)
    assert (obj.getPrecision(), obj.getExpression()) == (24, "x")


def test_setters_by_position():
    obj = numora.numora("x")
    obj.setPrecision(30)
    obj.setExpression("y")
    assert (obj.getPrecision(), obj.getExpression()) == (32, "y")


# --- evaluation arguments -----------------------------------------------------------


@pytest.mark.parametrize(
    "values",
    [
        pytest.param({"x": "2"}, id="str"),
        pytest.param({b"x": b"2"}, id="bytes-key-and-value"),
        pytest.param(DictSubclass(x="2"), id="dict-subclass"),
    ],
)
def test_get_accepts_text_maps(values):
    assert numora.numora("x").get(values) == "2"


@pytest.mark.parametrize(
    "values",
    [
        pytest.param({"x": 2}, id="int-value"),
        pytest.param({"x": 2.0}, id="float-value"),
        pytest.param({1: "2"}, id="int-key"),
        pytest.param({"x": None}, id="None-value"),
        pytest.param(types.MappingProxyType({"x": "2"}), id="mapping-not-dict"),
        pytest.param([("x", "2")], id="list-of-pairs"),
        pytest.param(None, id="None"),
    ],
)
def test_get_refuses_map(values):
    with pytest.raises(TypeError):
        numora.numora("x").get(values)


@pytest.mark.parametrize(
    ("value", "expected"),
    [
        pytest.param(2.5, "2.5", id="float"),
        pytest.param(2, "2", id="int"),
        pytest.param(True, "1", id="bool"),
    ],
)
def test_get_from_native_real_accepts_numbers(value, expected):
    assert numora.numora("x").get_from_native_real({"x": value}) == expected


@pytest.mark.parametrize(
    "values",
    [
        pytest.param({"x": "2"}, id="str-value"),
        pytest.param({"x": None}, id="None-value"),
        pytest.param({2: 2.0}, id="int-key"),
        pytest.param([("x", 2.0)], id="list-of-pairs"),
    ],
)
def test_get_from_native_real_refuses_map(values):
    with pytest.raises(TypeError):
        numora.numora("x").get_from_native_real(values)


@pytest.mark.parametrize(
    ("digits", "format", "expected"),
    [
        pytest.param(2, fmtflags.scientific, "2.00e+00", id="format-member"),
        pytest.param(2, 4096, "2.00e+00", id="format-int"),
        pytest.param(fmtflags.showpos, 0, "2", id="digits-member"),
        pytest.param(2, -(2**31), "2", id="format-int32-min"),
    ],
)
def test_digits_and_format_accepted(digits, format, expected):
    assert numora.numora("x").get({"x": "2"}, digits, format) == expected


@pytest.mark.parametrize(
    ("digits", "format"),
    [
        pytest.param(0, 1.0, id="format-float"),
        pytest.param(0, 2**31, id="format-above-int32"),
        pytest.param(0, "0", id="format-text"),
        pytest.param(2.0, 0, id="digits-float"),
        pytest.param(2**63, 0, id="digits-above-int64"),
        pytest.param(None, 0, id="digits-None"),
    ],
)
def test_digits_and_format_refused(digits, format):
    with pytest.raises(TypeError):
        numora.numora("x").get({"x": "2"}, digits, format)


def test_evaluation_keywords():
    obj = numora.numora("x")
    assert obj.get(mapVariableValues={"x": "2"}, digits=2, format=8192) == "2.00"
    assert obj.get_from_native_real(mapVariableValues={"x": 2.0}, digits=2, format=8192) == "2.00"


# --- results ------------------------------------------------------------------------


def test_text_result_that_is_not_utf8_raises_decoding_error():
    obj = numora.numora(b"\xff(x)")
    with pytest.raises(UnicodeDecodeError):
        obj.getExpression()
    with pytest.raises(UnicodeDecodeError):
        obj.expression
