"""Every pickle protocol on every type of the module. Each case runs in a child
interpreter, so that a case that ends the process fails alone."""

import pickle

import pytest

PROTOCOLS = range(pickle.HIGHEST_PROTOCOL + 1)
# The C pickler and the pure-Python one, which reduce an object the same way
# but write the reduction each in its own code.
PICKLERS = "(pickle.dumps, pickle._dumps)"

ROUND_TRIP = """
import copy, pickle, numora
from numora import fmtflags
for value in (fmtflags.fixed, fmtflags.floatfield, fmtflags(3), fmtflags(-1)):
    for dumps in {picklers}:
        back = pickle.loads(dumps(value, {protocol}))
        assert type(back) is fmtflags and back == value and int(back) == int(value), (dumps, value, back)
        assert repr(back) == repr(value)
for back in (copy.copy(fmtflags.showpos), copy.deepcopy(fmtflags.showpos)):
    assert back == fmtflags.showpos
print("round trips")
"""


@pytest.mark.parametrize("protocol", PROTOCOLS)
def test_fmtflags_pickles_to_an_equal_value(run_python, protocol):
    assert "round trips" in run_python(ROUND_TRIP.format(picklers=PICKLERS, protocol=protocol)).splitlines()


REFUSED = {
    "numora": ("numora.numora('x', 16)", r"(cannot|can't) pickle '?numora\.numora'? object"),
    "mp_real_1": ("numora.mp_real_1('1.5')", r"(cannot|can't) pickle '?numora\.mp_real_1'? object"),
    # Objects whose __init__ never ran: nothing to read, and no state to guess.
    "numora-uninitialised": ("numora.numora.__new__(numora.numora)", "pickle"),
    "mp_real_1-uninitialised": ("numora.mp_real_1.__new__(numora.mp_real_1)", "pickle"),
    "fmtflags-uninitialised": ("numora.fmtflags.__new__(numora.fmtflags)", "not initialised"),
}

REFUSAL = """
import copy, pickle, re, numora
obj = {make}
for attempt in [lambda o, dumps=dumps: dumps(o, {protocol}) for dumps in {picklers}] + [copy.copy, copy.deepcopy]:
    try:
        attempt(obj)
    except TypeError as e:
        assert re.search({message!r}, str(e)), str(e)
    else:
        raise AssertionError("pickled")
print("refused")
"""


@pytest.mark.parametrize("protocol", PROTOCOLS)
@pytest.mark.parametrize("make, message", REFUSED.values(), ids=REFUSED.keys())
def test_objects_without_pickle_state_are_refused_with_type_error(run_python, make, message, protocol):
    code = REFUSAL.format(make=make, message=message, picklers=PICKLERS, protocol=protocol)
    assert "refused" in run_python(code).splitlines()
