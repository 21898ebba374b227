"""The module's face: attributes, fmtflags, mp_real_1, documentation texts,
object lifecycle and what the module writes to standard output."""

import pickle

import pytest

import numora
from numora import fmtflags, mp_real_1

MODULE_DOC = (
    "\n        Pybind11 example plugin\n        -----------------------\n\n"
    "        .. currentmodule:: numora\n\n        .. autosummary::\n"
    "           :toctree: _generate\n\n           add\n           subtract\n    "
)

FLAGS = [
    ("boolalpha", 0x4000),
    ("dec", 0x200),
    ("fixed", 0x2000),
    ("hex", 0x800),
    ("internal", 0x100),
    ("left", 0x40),
    ("oct", 0x400),
    ("right", 0x80),
    ("scientific", 0x1000),
    ("showbase", 0x8),
    ("showpoint", 0x10),
    ("showpos", 0x20),
    ("skipws", 0x1),
    ("unitbuf", 0x2),
    ("uppercase", 0x4),
    ("adjustfield", 0x1C0),
    ("basefield", 0xE00),
    ("floatfield", 0x3000),
]
FLAG_NAMES = [name for name, _ in FLAGS]


# --- module attributes ------------------------------------------------------


def test_version():
    assert numora.__version__ == "1.0.0b3"


def test_module_doc():
    assert numora.__doc__ == MODULE_DOC


def test_public_attributes_in_registration_order():
    public = [name for name in vars(numora) if not name.startswith("__")]
    assert public == ["fmtflags", *FLAG_NAMES, "numora", "mp_real_1"]


def test_module_defines_no_functions():
    assert not [name for name, value in vars(numora).items() if callable(value) and not isinstance(value, type)]


# --- fmtflags -----------------------------------------------------------------


@pytest.mark.parametrize(("name", "value"), FLAGS, ids=FLAG_NAMES)
def test_flag_member(name, value):
    member = getattr(fmtflags, name)
    assert getattr(numora, name) is member
    assert int(member) == value
    assert member == value
    assert hash(member) == value
    assert repr(member) == str(member) == f"fmtflags.{name}"


def test_members_in_registration_order():
    assert list(fmtflags.__members__) == FLAG_NAMES
    assert all(fmtflags.__members__[name] is getattr(fmtflags, name) for name in FLAG_NAMES)


def test_value_without_member_shows_question_marks():
    assert repr(fmtflags(3)) == "fmtflags.???"
    assert fmtflags(3) == 3


@pytest.mark.parametrize(
    "combine",
    [
        pytest.param(lambda: fmtflags.fixed | fmtflags.showpos, id="or"),
        pytest.param(lambda: fmtflags.fixed + fmtflags.showpos, id="plus"),
        pytest.param(lambda: fmtflags.fixed < fmtflags.showpos, id="less"),
    ],
)
def test_members_have_no_arithmetic(combine):
    with pytest.raises(TypeError):
        combine()


def test_comparison():
    assert fmtflags.dec == fmtflags.dec
    assert fmtflags.dec != fmtflags.hex
    assert fmtflags.dec != 513
    assert not (fmtflags.dec == None)  # noqa: E711


def test_pickles_as_one_element_tuple():
    assert fmtflags.showpos.__getstate__() == (0x20,)
    restored = fmtflags.__new__(fmtflags)
    restored.__setstate__((0x1000,))
    assert restored == fmtflags.scientific
    assert pickle.loads(pickle.dumps(fmtflags.floatfield)) == fmtflags.floatfield


# --- documentation ------------------------------------------------------------

GET_DOC = "Calculate the value of the parsed numora string using the passed string values of the variables."
REAL_DOC = "Calculate the value of the parsed numora string using the passed real values of the variables."
STR_DOC = (
    "Returns the number formatted as a string, with at least precision digits, "
    "and in scientific format if scientific is true. "
)


METHOD_DOCS = [
    (numora.numora.getPrecision, "TODO"),
    (numora.numora.setPrecision, "TODO"),
    (numora.numora.getExpression, "TODO"),
    (numora.numora.setExpression, "TODO"),
    (numora.numora.get, GET_DOC),
    (numora.numora.get_from_native_real, REAL_DOC),
    (mp_real_1.str, STR_DOC),
]


@pytest.mark.parametrize(("function", "doc"), [pytest.param(f, d, id=f.__name__) for f, d in METHOD_DOCS])
def test_method_doc_is_signature_then_text(function, doc):
    assert function.__doc__.startswith(function.__name__ + "(")
    assert function.__doc__.rstrip("\n").endswith("\n\n" + doc)


def test_property_docs():
    assert numora.numora.precision.__doc__ == "TODO"
    assert numora.numora.expression.__doc__ == ""


@pytest.mark.parametrize("cls", [numora.numora, mp_real_1], ids=["numora", "mp_real_1"])
def test_classes_have_no_doc(cls):
    assert cls.__doc__ is None


def test_str_default_flag_is_the_dec_member():
    assert "f: int = fmtflags.dec" in mp_real_1.str.__doc__


# --- numora objects: attributes, lifecycle ----------------------------------


def test_objects_take_no_other_attributes():
    with pytest.raises(AttributeError):
        numora.numora("x").colour = "red"


@pytest.mark.parametrize("name", ["precision", "expression"])
def test_properties_cannot_be_deleted(name):
    obj = numora.numora("x")
    with pytest.raises(AttributeError):
        delattr(obj, name)


def test_properties_read_and_write_through_the_setters():
    obj = numora.numora("x")
    obj.precision = 30
    obj.expression = " y + 1 "
    assert (obj.precision, obj.getPrecision()) == (32, 32)
    assert (obj.expression, obj.getExpression()) == ("y+1", "y+1")
    assert obj.get({"y": "1"}) == "2"
    with pytest.raises(ValueError, match="^The selected precision value 9000 exceeds the allowed maximum 8192$"):
        obj.precision = 9000
    with pytest.raises(ValueError, match="^Cannot set the expression, the string is empty$"):
        obj.expression = ""
    assert (obj.precision, obj.expression) == (32, "y+1")


@pytest.mark.parametrize(
    "args",
    [
        pytest.param(("y",), id="good-arguments"),
        pytest.param(("y", 9000), id="refused-precision"),
        pytest.param(("(",), id="refused-expression"),
        pytest.param((5, "x", "ij", "no"), id="refused-types"),
    ],
)
def test_second_init_changes_nothing(args):
    obj = numora.numora("x+1", 30)
    assert obj.__init__(*args) is None
    assert (obj.getExpression(), obj.getPrecision(), obj.get({"x": "1"})) == ("x+1", 32, "2")


def test_second_init_of_number_and_flag_changes_nothing():
    number = mp_real_1("1.5")
    assert number.__init__("2.5") is None
    assert number.str() == "1.5"
    flag = fmtflags(512)
    assert flag.__init__(4096) is None
    assert flag == fmtflags.dec


UNINITIALISED_CALLS = {
    "getPrecision": lambda o: o.getPrecision(),
    "setPrecision": lambda o: o.setPrecision(30),
    "read-precision": lambda o: o.precision,
    "write-precision": lambda o: setattr(o, "precision", 30),
    "getExpression": lambda o: o.getExpression(),
    "setExpression": lambda o: o.setExpression("x"),
    "read-expression": lambda o: o.expression,
    "write-expression": lambda o: setattr(o, "expression", "x"),
    "get": lambda o: o.get({"x": "1"}),
    "get_from_native_real": lambda o: o.get_from_native_real({"x": 1.0}),
}


@pytest.mark.parametrize("call", UNINITIALISED_CALLS.values(), ids=UNINITIALISED_CALLS.keys())
def test_object_whose_init_never_ran_is_refused(call):
    with pytest.raises(TypeError, match="not initialised"):
        call(numora.numora.__new__(numora.numora))


def test_number_whose_init_never_ran_is_refused():
    with pytest.raises(TypeError, match="not initialised"):
        mp_real_1.__new__(mp_real_1).str()


UNINITIALISED_FLAG_USES = {
    "int": int,
    "value": lambda flag: flag.value,
    "repr": repr,
    "pickle": pickle.dumps,
    "as-format": lambda flag: numora.numora("x").get({"x": "2"}, 0, flag),
    "as-f": lambda flag: mp_real_1("1").str(0, flag),
}


@pytest.mark.parametrize("use", UNINITIALISED_FLAG_USES.values(), ids=UNINITIALISED_FLAG_USES.keys())
def test_flag_whose_init_never_ran_is_refused(use):
    # Its value was never written: reading it would give whatever the memory held.
    with pytest.raises(TypeError):
        use(fmtflags.__new__(fmtflags))


NONE_SELF_CALLS = {
    "getPrecision": lambda: numora.numora.getPrecision(None),
    "setPrecision": lambda: numora.numora.setPrecision(None, 30),
    "getExpression": lambda: numora.numora.getExpression(None),
    "setExpression": lambda: numora.numora.setExpression(None, "x"),
    "get": lambda: numora.numora.get(None),
    "get_from_native_real": lambda: numora.numora.get_from_native_real(None),
    "precision-getter": lambda: numora.numora.precision.fget(None),
    "expression-setter": lambda: numora.numora.expression.fset(None, "x"),
    "mp_real_1.str": lambda: mp_real_1.str(None),
    "other-class-self": lambda: numora.numora.getPrecision(mp_real_1("1")),
}


@pytest.mark.parametrize("call", NONE_SELF_CALLS.values(), ids=NONE_SELF_CALLS.keys())
def test_method_called_through_class_without_object_is_refused(call):
    with pytest.raises(TypeError):
        call()


class InitialisesOnConversion:
    """An argument whose conversion first initialises the object under
    construction through a call of __init__ of its own."""

    def __init__(self, target, inner_args, result):
        self.target, self.inner_args, self.result = target, inner_args, result

    def run(self):
        self.target[0].__init__(*self.inner_args)
        return self.result

    __index__ = run

    def __bool__(self):
        return self.run()


REENTRANT_INITS = {
    "numora-precision": (numora.numora, ("y*2", 16), lambda arg: ("x*3", arg), 30,
                         lambda o: (o.getExpression(), o.getPrecision(), o.get({"y": "2"}))),
    "numora-case-flag": (numora.numora, ("y*2", 16), lambda arg: ("X*3", 16, "i", arg), True,
                         lambda o: (o.getExpression(), o.getPrecision(), o.get({"y": "2"}))),
    "fmtflags-value": (fmtflags, (4096,), lambda arg: (arg,), 32, int),
}


@pytest.mark.parametrize(("cls", "inner", "outer", "result", "state"), REENTRANT_INITS.values(),
                         ids=REENTRANT_INITS.keys())
def test_init_reentered_while_converting_keeps_the_first_object(cls, inner, outer, result, state):
    # The outer call found the object uninitialised, then its argument's
    # conversion initialised it: the outer call leaves it so, and the object
    # is freed cleanly (a second C++ object over the first ended the process).
    target = [cls.__new__(cls)]
    expected = state(cls(*inner))
    assert target[0].__init__(*outer(InitialisesOnConversion(target, inner, result))) is None
    assert state(target[0]) == expected
    del target[0]


def test_setstate_reentered_while_converting_keeps_the_first_value():
    target = [fmtflags.__new__(fmtflags)]
    assert target[0].__setstate__((InitialisesOnConversion(target, (4096,), 32),)) is None
    assert target[0] == fmtflags.scientific
    del target[0]


def test_failed_init_leaves_object_uninitialised_until_a_good_one():
    obj = numora.numora.__new__(numora.numora)
    with pytest.raises(ValueError):
        obj.__init__("(")
    with pytest.raises(TypeError, match="not initialised"):
        obj.getPrecision()
    obj.__init__("x*2", 30)
    assert (obj.getPrecision(), obj.get({"x": "4"})) == (32, "8")


def test_subclass_objects_work():
    class Sub(numora.numora):
        pass

    assert Sub("x+1").get({"x": "2"}) == "3"


def test_entry_point_called_again_gives_back_the_module(run_python):
    # A second initialisation of the module's definition used to abort the
    # interpreter at exit.
    out = run_python(
        """
        import ctypes
        import numora
        entry = ctypes.PyDLL(numora.__file__).PyInit_numora
        entry.restype = ctypes.py_object
        print(entry() is numora, entry() is numora)
        """
    )
    assert out == "True True\n"


# --- standard output ------------------------------------------------------------


def test_construction_writes_the_resolved_level_and_request(run_python):
    out = run_python(
        """
        import numora
        numora.numora("x*y+1", 30)
        """
    )
    assert out == "TODO: resolved prec:3230\n"


def test_every_successful_precision_change_writes_one_line(run_python):
    out = run_python(
        """
        import numora
        obj = numora.numora("x", 0)
        obj.setPrecision(100)
        obj.precision = 8192
        for refused in (lambda: numora.numora("x", 8193), lambda: obj.setPrecision(9000)):
            try:
                refused()
            except ValueError:
                pass
        try:
            numora.numora("(", 17)
        except ValueError:
            pass
        """
    )
    # The refused precisions write nothing; a construction that fails on its
    # expression has already resolved (and written) its precision.
    assert out == (
        "TODO: resolved prec:160\n"
        "TODO: resolved prec:128100\n"
        "TODO: resolved prec:81928192\n"
        "TODO: resolved prec:2417\n"
    )


# --- mp_real_1 ------------------------------------------------------------------


@pytest.mark.parametrize(
    ("text", "args", "expected"),
    [
        pytest.param("1.5", {}, "1.5", id="defaults"),
        pytest.param("1.5", {"digits": 0, "f": fmtflags.dec}, "1.5", id="explicit-defaults"),
        pytest.param("1.5", {"digits": 0, "f": 512}, "1.5", id="dec-as-int"),
        pytest.param("1.5", {"digits": 3, "f": fmtflags.fixed}, "1.500", id="fixed"),
        pytest.param("1.5", {"digits": 2, "f": 4096}, "1.50e+00", id="scientific"),
        pytest.param("1.5", {"f": fmtflags.showpos}, "+1.5", id="showpos"),
        pytest.param("1.5\x002", {}, "1.5", id="nul-ends-the-text"),
        pytest.param("-inf", {}, "-inf", id="minus-infinity"),
        pytest.param("nan", {"f": fmtflags.showpos}, "nan", id="nan"),
    ],
)
def test_mp_real_1_str(text, args, expected):
    assert mp_real_1(text).str(**args) == expected


def test_mp_real_1_str_shows_every_stored_digit():
    # How many digits the one-digit type stores is the number library's choice,
    # in whole limbs of eight: 40 with Boost 1.74, 32 with Boost 1.85
    # (oneDigitStoredDigits in src/decimal_text/boost_release.hpp).
    # Reading a longer text keeps the leading digits.
    text = "0.1234567891234567891234567891234567891234567"
    assert mp_real_1(text).str() in (text[: 2 + 40], text[: 2 + 32])


def test_mp_real_1_str_by_position():
    assert mp_real_1("2.25").str(2, fmtflags.fixed) == "2.25"


@pytest.mark.parametrize("text", ["x", " 1", "1.5.2", ""])
def test_mp_real_1_refuses_text(text):
    with pytest.raises(RuntimeError) as caught:
        mp_real_1(text)
    assert str(caught.value) == f'Unable to parse the string "{text}" as a floating point value.'


@pytest.mark.parametrize(
    "make",
    [
        pytest.param(lambda: mp_real_1(text="1"), id="keyword"),
        pytest.param(lambda: mp_real_1(1.5), id="float"),
        pytest.param(lambda: mp_real_1("1").str(f=1.0), id="float-flags"),
        pytest.param(lambda: mp_real_1("1").str(digits="1"), id="text-digits"),
    ],
)
def test_mp_real_1_refuses_argument_types(make):
    with pytest.raises(TypeError):
        make()
