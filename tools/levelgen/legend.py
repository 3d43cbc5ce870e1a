"""The tile characters of a level text, named as the game names the states
they load as. The game's own legend is in src/game/level_text.h; a test
(LevelLegend in tests/game) fails when the two part ways."""

HOLE = "."
SINGLE = "o"
DOUBLE = "O"
SOLID = "#"
START = "S"
VERTICAL = "|"
HORIZONTAL = "-"
PUSH_UP = "^"
PUSH_DOWN = "v"
PUSH_LEFT = "<"
PUSH_RIGHT = ">"
TELEPORT = "T"

# The arrow that pushes the hero on in each route direction.
ARROW = {"U": PUSH_UP, "D": PUSH_DOWN, "L": PUSH_LEFT, "R": PUSH_RIGHT}
