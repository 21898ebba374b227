"""Parse a formula once, then evaluate it many times at high precision."""
import numora

# 30 significant digits are asked for; the object uses the next level up, 32.
# Creating an object (and setting its precision) writes a line such as
# "TODO: resolved prec:3230" (level 32, 30 asked for) to standard output.
expr = numora.numora("x*y+1", 30)
print("level:", expr.precision)
print("x*y+1 at x=2, y=3.5:", expr.get({"x": "2", "y": "3.5"}))

# Values given as text are read as decimals: "0.1" is 0.1. A float is converted
# from its binary value to the level's precision, so the float 0.1 shows its
# binary error from the 18th digit on. Its last digits are those of the
# conversion, not of the float's exact binary value
# (0.1000000000000000055511151231257827021181583404541015625).
tenth = numora.numora("x", 32)
print("text 0.1 :", tenth.get({"x": "0.1"}))
print("float 0.1:", tenth.get_from_native_real({"x": 0.1}))

# One tree, many evaluations, any of the format flags.
circle = numora.numora("pi*r^2", 64)
for r in ("1", "2.5", "10"):
    print(f"area(r={r}) =", circle.get({"r": r}, digits=20, format=numora.fixed))

# Faults come back as Python exceptions with a message naming them.
try:
    numora.numora("1/x").get({"x": "0"})
except ValueError as error:
    print("ValueError:", error)
