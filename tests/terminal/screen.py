"""A strict model of the terminal the program draws on. It knows only the sequences the program is meant
to send and fails on anything else, on a write past the screen's edge and on a cursor move off it."""
import re

TOKEN = re.compile(r"\x1b\[(\??[0-9;]*)([A-Za-z])|(.)", re.DOTALL)


class ScreenError(AssertionError):
    pass


class Screen:
    """With alternate_screen False, a terminal that has none (the Linux console, GNU screen as it comes):
    the alternate screen's sequences change nothing, so the last picture stays unless it is cleared."""

    def __init__(self, columns, rows, alternate_screen=True):
        self.columns, self.rows = columns, rows
        self.has_alternate_screen = alternate_screen
        self.alternate = False
        self.left_blank = None  # whether the screen was blank, the cursor home, when the main screen came back
        self.cursor_visible = True
        self.attributes_reset = False
        self.in_update = False
        self.grid = self.blank()
        self.row = self.column = 0
        self.frames = []  # the screen's lines after each synchronized update
        self.cleared = []  # for each frame: whether its update began by clearing the screen
        self.clearing = False

    def blank(self):
        return [[" "] * self.columns for _ in range(self.rows)]

    def feed(self, data):
        # A frame cut short by a signal may end inside a character; a terminal shows a replacement
        # character there, which no frame's expected cells hold.
        for match in TOKEN.finditer(data.decode("utf-8", errors="replace")):
            parameters, final, character = match.groups()
            if character is not None:
                self.put(character)
            else:
                self.control(parameters, final)

    def put(self, character):
        if character < " " or character == "\x7f":
            raise ScreenError(f"unexpected control character {character!r}")
        if not (0 <= self.row < self.rows and 0 <= self.column < self.columns):
            raise ScreenError(f"write at row {self.row}, column {self.column} of a {self.columns} x {self.rows} screen")
        self.grid[self.row][self.column] = character
        self.column += 1

    def is_blank(self):
        return self.grid == self.blank() and (self.row, self.column) == (0, 0)

    def control(self, parameters, final):
        if final == "H":
            # Home, with no parameters, is the top-left corner even of a 0 x 0 screen.
            row, column = (int(n) for n in parameters.split(";")) if parameters else (1, 1)
            if parameters and not (1 <= row <= self.rows and 1 <= column <= self.columns):
                raise ScreenError(f"cursor move to {row};{column} on a {self.columns} x {self.rows} screen")
            self.row, self.column = row - 1, column - 1
        elif (parameters, final) == ("2", "J"):
            self.grid = self.blank()
            self.clearing = True
        elif (parameters, final) in (("?1049", "h"), ("?1049", "l")):
            if final == "l":
                self.left_blank = self.is_blank()
            if self.has_alternate_screen:
                self.alternate = final == "h"
                self.grid = self.blank()
        elif (parameters, final) in (("?25", "h"), ("?25", "l")):
            self.cursor_visible = final == "h"
        elif (parameters, final) == ("?2026", "h"):
            self.in_update = True
            self.clearing = False
        elif (parameters, final) == ("?2026", "l"):
            if self.in_update:
                self.frames.append(["".join(line) for line in self.grid])
                self.cleared.append(self.clearing)
            self.in_update = False
        elif (parameters, final) == ("0", "m"):
            self.attributes_reset = True
        else:
            raise ScreenError(f"unexpected sequence ESC [ {parameters} {final}")
