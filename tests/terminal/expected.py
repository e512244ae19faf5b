"""What the terminal should show, worked out apart from the program's own renderer: the program's frames
taken from its image stream, scaled to the largest 4:3 picture in braille dots that fits, and centred."""
import os
import subprocess

# libfaketime preloaded into the program itself (see the script for why not the faketime wrapper).
WITH_CLOCK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "with-clock")

FRAME_WIDTH, FRAME_HEIGHT = 640, 480
HEADER = b"P4\n640 480\n"
IMAGE_BYTES = len(HEADER) + FRAME_WIDTH * FRAME_HEIGHT // 8
# [dot row within the cell][dot column within the cell], as in the braille block from U+2800
DOT_BIT = ((0x01, 0x08), (0x02, 0x10), (0x04, 0x20), (0x40, 0x80))


def frozen_clock(seed, argv):
    """argv run under libfaketime with the calendar clock frozen where its low 16 bits are `seed`;
    the monotonic clock stays real so the terminal's pace still works."""
    day_seconds = seed  # 2026-01-27 00:00:00 UTC is a multiple of 65536 seconds
    stamp = "2026-01-27 %02d:%02d:%02d" % (day_seconds // 3600, day_seconds // 60 % 60, day_seconds % 60)
    env = {"TZ": "UTC", "FAKETIME_DONT_FAKE_MONOTONIC": "1", "ASAN_OPTIONS": "verify_asan_link_order=0"}
    return [WITH_CLOCK, stamp] + argv, env


def stream_frames(binary, seed, count):
    """The blank start-up frame and the next count - 1 frames, each as 480 rows of 640-bit numbers,
    the leftmost pixel in the top bit, 1 lit (the stream's PBM has 1 black)."""
    argv, env = frozen_clock(seed, [binary])
    run = subprocess.Popen(argv, env={**os.environ, **env}, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
    data = run.stdout.read(count * IMAGE_BYTES)
    run.stdout.close()
    run.wait()
    assert len(data) == count * IMAGE_BYTES, "the image stream ended early"
    frames = []
    row_bytes = FRAME_WIDTH // 8
    everything = (1 << FRAME_WIDTH) - 1
    for at in range(0, len(data), IMAGE_BYTES):
        assert data[at:at + len(HEADER)] == HEADER
        pixels = data[at + len(HEADER):at + IMAGE_BYTES]
        frames.append([everything ^ int.from_bytes(pixels[r * row_bytes:(r + 1) * row_bytes], "big")
                       for r in range(FRAME_HEIGHT)])
    return frames


def layout(columns, rows):
    """(dot width, dot height, cell columns, cell rows, left, top): the largest 4:3 picture that fits,
    at most 1280 x 960 dots."""
    if 2 * columns * 3 <= 4 * rows * 4:
        width, height = 2 * columns, 2 * columns * 3 // 4
    else:
        width, height = 4 * rows * 4 // 3, 4 * rows
    if width > 1280:
        width, height = 1280, 960
    cell_columns, cell_rows = (width + 1) // 2, (height + 3) // 4
    return width, height, cell_columns, cell_rows, (columns - cell_columns) // 2, (rows - cell_rows) // 2


def dot_area(dot, dots, pixels):
    """The pixels dot number `dot` of `dots` covers along an axis of `pixels`: always at least one."""
    start = dot * pixels // dots
    return start, max((dot + 1) * pixels // dots, start + 1)


def cells(frame, columns, rows):
    """The dot pattern of every cell of the terminal, row by row; 0 outside the picture."""
    width, height, _, _, left, top = layout(columns, rows)
    patterns = [[0] * columns for _ in range(rows)]
    if width == 0 or height == 0:
        return patterns
    masks = []
    for x in range(width):
        start, end = dot_area(x, width, FRAME_WIDTH)
        masks.append(((1 << (end - start)) - 1) << (FRAME_WIDTH - end))
    for y in range(height):
        start, end = dot_area(y, height, FRAME_HEIGHT)
        lit = 0
        for row in frame[start:end]:
            lit |= row
        if lit == 0:
            continue
        line = patterns[top + y // 4]
        for x in range(width):
            if lit & masks[x]:
                line[left + x // 2] |= DOT_BIT[y % 4][x % 2]
    return patterns


def braille_screen(frame, columns, rows):
    """The screen's lines: braille characters, blank cells as spaces."""
    return ["".join(chr(0x2800 + p) if p else " " for p in line) for line in cells(frame, columns, rows)]
