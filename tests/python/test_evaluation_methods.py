"""Precision levels, the expression text, the two evaluation methods and the
exceptions that the caller sees."""

import math

import pytest

import numora

LEVELS_AND_ALL_DIGITS = [
    (16, 40), (24, 48), (32, 56), (48, 72), (64, 88), (96, 120), (128, 152), (192, 216), (256, 280),
    (384, 408), (512, 536), (768, 792), (1024, 1048), (2048, 2072), (3072, 3096), (4096, 4120),
    (6144, 6168), (8192, 8216),
]  # fmt: skip

BRACKETS = "The given expression contains the wrong location and / or number of brackets"
EMPTY_PART = "Expression string is empty or some substring within brackets is empty"


# A third that fills every digit of every level, read rather than computed: what
# the last limb of a quotient holds is the number library's choice (Boost 1.78 to
# 1.83 leave it empty, so 1/3 shows 8 digits fewer there: quotientLeavesLastLimbEmpty
# in src/decimal_text/boost_release.hpp).
THIRD = "0." + "3" * 8300


def third_digits(obj):
    """Number of digits in the text of a third that `obj` (expression THIRD) gives with digits 0."""
    text = obj.get()
    assert text.startswith("0.3333")
    return len(text) - 2


# --- the typical request ----------------------------------------------------------

TYPICAL = [
    pytest.param(0, 0, "8", id="plain"),
    pytest.param(2, 8192, "8.00", id="fixed-2"),
    pytest.param(2, 4096, "8.00e+00", id="scientific-2"),
    pytest.param(0, 32, "+8", id="showpos"),
    pytest.param(1, 4128, "+8.0e+00", id="scientific-showpos-1"),
    pytest.param(0, 4, "8", id="uppercase-changes-nothing"),
    pytest.param(0, 512, "8", id="dec-changes-nothing"),
    pytest.param(0, 32768, "8", id="no-member-bit-changes-nothing"),
    pytest.param(3, 16, "8.00", id="showpoint-3"),
    pytest.param(2, 8224, "+8.00", id="fixed-plus-showpos-as-sum"),
]


@pytest.fixture(scope="module")
def typical():
    return numora.numora("x*y+1", 30)


@pytest.mark.parametrize(("digits", "format", "expected"), TYPICAL)
def test_typical_request_with_texts(typical, digits, format, expected):
    assert typical.getPrecision() == 32
    assert typical.get({"x": "2", "y": "3.5"}, digits, format) == expected


@pytest.mark.parametrize(("digits", "format", "expected"), TYPICAL)
def test_typical_request_with_doubles(typical, digits, format, expected):
    assert typical.get_from_native_real({"x": 2.0, "y": 3.5}, digits, format) == expected


@pytest.mark.parametrize(
    ("digits", "format", "expected"),
    [pytest.param(0, 0, "0", id="plain"), pytest.param(2, 8192, "0.00", id="fixed-2")],
)
def test_zero(digits, format, expected):
    assert numora.numora("x-y").get({"x": "2", "y": "2"}, digits, format) == expected


SPECIAL_FORMATS = [(0, 0), (5, 8192), (3, 4096), (0, 32), (2, 16), (7, -1)]


@pytest.mark.parametrize(
    ("value", "plain", "with_showpos"),
    [
        pytest.param(math.nan, "nan", "nan", id="nan"),
        pytest.param(-math.inf, "-inf", "-inf", id="minus-inf"),
        pytest.param(math.inf, "inf", "+inf", id="inf"),
    ],
)
def test_special_values_from_doubles_and_texts(value, plain, with_showpos):
    obj = numora.numora("x")
    for digits, format in SPECIAL_FORMATS:
        expected = with_showpos if format & 32 else plain
        assert obj.get_from_native_real({"x": value}, digits, format) == expected
        assert obj.get({"x": repr(value)}, digits, format) == expected


@pytest.mark.parametrize(
    ("expression", "expected"),
    [
        pytest.param("sqrt(x)", "nan", id="outside-domain"),
        pytest.param("log(x-x)", "-inf", id="log-zero"),
        pytest.param("x<1", "1", id="comparison-true"),
        pytest.param("x>1|0", "0", id="logical-false"),
        pytest.param("8-2-1", "7", id="chain-groups-right"),
    ],
)
def test_results_that_are_no_fault(expression, expected):
    assert numora.numora(expression).get({"x": "-4"}) == expected


# --- digits 0: every digit of the engine's level --------------------------------------


@pytest.mark.parametrize(("level", "all_digits"), LEVELS_AND_ALL_DIGITS, ids=[str(lv) for lv, _ in LEVELS_AND_ALL_DIGITS])
def test_digits_zero_gives_every_stored_digit(level, all_digits):
    assert third_digits(numora.numora(THIRD, level)) == all_digits


def test_digits_zero_follows_the_engine_not_the_precision():
    obj = numora.numora(THIRD, 24)
    obj.setPrecision(100)
    assert obj.getPrecision() == 128
    assert third_digits(obj) == 48
    obj.setExpression(obj.getExpression())
    assert third_digits(obj) == 152


def test_request_between_levels_evaluates_at_the_level_above():
    obj = numora.numora(THIRD, 5000)
    assert obj.getPrecision() == 6144
    assert third_digits(obj) == 6168


# --- precision resolution ---------------------------------------------------------------


@pytest.mark.parametrize(
    ("precision", "level"),
    [(0, 16), (16, 16), (17, 24), (30, 32), (4097, 6144), (5000, 6144), (6144, 6144), (8192, 8192)],
    ids=lambda v: str(v),
)
def test_precision_resolves_to_the_first_level_not_below(precision, level):
    assert numora.numora("x", precision).getPrecision() == level
    obj = numora.numora("x")
    obj.setPrecision(precision)
    assert obj.getPrecision() == level


@pytest.mark.parametrize("precision", [8193, 9000, 2**32 - 1])
def test_precision_above_the_largest_level_is_refused(precision):
    message = f"^The selected precision value {precision} exceeds the allowed maximum 8192$"
    with pytest.raises(ValueError, match=message):
        numora.numora("x", precision)
    obj = numora.numora(THIRD, 256)
    with pytest.raises(ValueError, match=message):
        obj.setPrecision(precision)
    assert obj.getPrecision() == 256
    assert third_digits(obj) == 280


# --- the stored expression text ------------------------------------------------------------


def test_blanks_are_removed():
    obj = numora.numora(" x \t*\r\n y\v ")
    assert obj.getExpression() == "x*y"
    assert obj.get({"x": "2", "y": "3"}) == "6"


def test_form_feed_is_kept_and_reaches_the_parser():
    obj = numora.numora("x")
    with pytest.raises(ValueError, match="^Unknown number value: \fy$"):
        obj.setExpression("x*\fy")
    assert obj.getExpression() == "x*\fy"


def test_case_flag_lowers_only_the_expression():
    obj = numora.numora("SIN(X)+PI", 16, "i", True)
    assert obj.getExpression() == "sin(x)+pi"
    assert obj.get({"x": "0"}).startswith("3.141592653589793")
    with pytest.raises(ValueError, match="id: x$"):
        obj.get({"X": "0"})


def test_without_case_flag_text_is_stored_as_passed():
    obj = numora.numora("SIN(x)+pi")
    assert obj.getExpression() == "SIN(x)+pi"
    with pytest.raises(ValueError, match="function is not found .*id: SIN$"):
        obj.get({"x": "0"})


@pytest.mark.parametrize(
    ("text", "message", "stored"),
    [
        pytest.param("x+", EMPTY_PART, "x+", id="parse-error"),
        pytest.param("   ", EMPTY_PART, "", id="only-blanks"),
        pytest.param("()", BRACKETS, "()", id="empty-brackets-reach-the-parser"),
        pytest.param("", "Cannot set the expression, the string is empty", "x+1", id="empty"),
        pytest.param(")(", BRACKETS, "x+1", id="closing-first"),
        pytest.param("(a", BRACKETS, "x+1", id="unclosed"),
        pytest.param("a)", BRACKETS, "x+1", id="unopened"),
    ],
)
def test_refused_text_keeps_the_engine(text, message, stored):
    obj = numora.numora("x+1", 30)
    obj.setPrecision(16)
    with pytest.raises(ValueError) as caught:
        obj.setExpression(text)
    assert str(caught.value) == message
    # A parse failure stores the new text; the checks before it store nothing.
    assert obj.getExpression() == stored
    assert obj.get({"x": "1"}) == "2"
    assert obj.getPrecision() == 16


# --- failures of the system as the caller sees them -------------------------------------------


@pytest.mark.parametrize(
    ("expression", "values", "error", "message"),
    [
        pytest.param("(x)(y)", None, ValueError,
                     "Expression cannot be parsed: there may be no mathematical operation between brackets",
                     id="adjacent-groups"),
        pytest.param("2*i", None, ValueError,
                     "Complex number indicator was founded in the expression: i. Not implemented at the moment",
                     id="imaginary-unit"),
        pytest.param("2x", None, ValueError, "Unknown number value: 2x", id="bad-literal"),
        pytest.param("1e-5", None, ValueError, "Unknown number value: 1e", id="signed-exponent"),
        pytest.param("x*y", {"x": "1"}, ValueError,
                     "The required value is not found during the calculation of the expression, id: y",
                     id="missing-variable"),
        pytest.param("foo(x)", {"x": "1"}, ValueError,
                     "The required function is not found during the calculation of the expression, id: foo",
                     id="unknown-function"),
        pytest.param("sin(x,x)", {"x": "1"}, ValueError,
                     "The required function is not found during the calculation of the expression, id: sin",
                     id="second-argument"),
        pytest.param("1/x", {"x": "0"}, ValueError, "Division by zero during the '/' operation",
                     id="division-by-zero"),
        pytest.param("1/x", {"x": "-0"}, ValueError, "Division by zero during the '/' operation",
                     id="division-by-minus-zero"),
        pytest.param("x", {"x": "abc"}, RuntimeError,
                     'Unable to parse the string "abc" as a floating point value.', id="unreadable-value"),
        # Bytes of the caller's text that are not UTF-8 are shown escaped; the class stays.
        pytest.param("f(x)\u00e9", None, ValueError, "Unknown number value: x)\\xc3", id="split-utf8-in-message"),
        pytest.param("\u00e9", None, ValueError, "Unknown number value: \u00e9", id="utf8-message-unchanged"),
        pytest.param("x", {"x": b"\xff"}, RuntimeError,
                     'Unable to parse the string "\\xff" as a floating point value.', id="non-utf8-value"),
        pytest.param("f((,a))", None, IndexError, None, id="lone-bracket"),
    ],
)  # fmt: skip
def test_failure(expression, values, error, message):
    with pytest.raises(error) as caught:
        numora.numora(expression).get(values)
    if message is not None:
        assert str(caught.value) == message


def test_failed_evaluation_leaves_the_object_usable():
    obj = numora.numora("x/y", 30)
    for bad in ({"x": "1"}, {"x": "1", "y": "0"}, {"x": "q", "y": "1"}):
        with pytest.raises((ValueError, RuntimeError)):
            obj.get(bad)
    assert obj.get({"x": "1", "y": "4"}) == "0.25"
    assert (obj.getExpression(), obj.getPrecision()) == ("x/y", 32)


@pytest.mark.parametrize(
    ("digits", "format"),
    [
        pytest.param(2**62, 8192, id="fixed-2**62"),
        pytest.param(2**63 - 1, 8192, id="fixed-largest"),
        pytest.param(2**63 - 1, 4096, id="scientific-largest"),
    ],
)
def test_text_too_long_to_build(digits, format):
    # The string library refuses the length before any memory is taken.
    with pytest.raises(ValueError):
        numora.numora("x").get({"x": "1.5"}, digits, format)


def test_level_arithmetic_differs():
    low = numora.numora("1/3+1/3+1/3-1", 16).get()
    high = numora.numora("1/3+1/3+1/3-1", 8192).get()
    assert low != high
