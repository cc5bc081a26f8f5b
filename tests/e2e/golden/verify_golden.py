#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the golden printer files against sheet sides built here from the report text
of printing_e2e_test.cpp, independently of the program: the source cut into pages of
64 lines of 80 characters, the sides laid out as the print runs lay them out, each row
without trailing blanks and ended by CR LF, between the setup and the reset."""

import pathlib
import sys

SETUP = b"\x1b(s3T\x1b&l1O\x1b(s5V\x1b(s16.67H\x1b&l9D\x1b(s2Q"
RESET = b"\x1b&l0H\x1bE"
WIDTH, HEIGHT = 183, 67


def report_text():
    lines = []
    for n in range(1, 151):
        if n == 10:
            line = b"\tEinger\x81ckt"
        elif n == 20:
            line = b"Vor dem Vorschub\x0cdanach"
        elif n == 30:
            line = b"Umlaute: Gr\x81\xe1e aus M\x81nchen, \x84\x94\x8e"
        elif n == 40:
            line = bytes(ord("0") + i % 10 for i in range(100))
        else:
            line = b"Zeile %3d: Der schnelle braune Fuchs springt." % n
        lines.append(line)
    return lines


def printed(line):
    """Tabs to 8 blanks, other bytes below 20 removed (form feeds are off), the first 160
    printed columns kept."""
    out = b""
    for byte in line:
        if byte == 9:
            out += b" " * 8
        elif byte >= 20:
            out += bytes([byte])
    return out[:160]


def pages():
    page_lines = []
    for line in report_text():
        line = printed(line)
        if len(line) > 80:
            page_lines.append(line[:80])
            page_lines.append(line[80:].ljust(80))
        else:
            page_lines.append(line.ljust(80))
    result = [page_lines[i:i + 64] for i in range(0, len(page_lines), 64)]
    result[-1] += [b" " * 80] * (64 - len(result[-1]))
    while len(result) % 4:
        result.append([b" " * 80] * 64)
    return result


def side(book, placements):
    """placements: (page, header column, line column), right half first."""
    grid = [bytearray(b" " * WIDTH) for _ in range(HEIGHT)]
    for page, header_column, line_column in placements:
        header = b"-- %3d --" % page
        grid[2][header_column - 1:header_column - 1 + len(header)] = header
        for i, line in enumerate(book[page - 1]):
            grid[i + 3][line_column - 1:line_column - 1 + len(line)] = line
    return b"".join(bytes(row).rstrip(b" ") + b"\r\n" for row in grid)


def whole_file(right, left):
    return [(right, 165, 100), (left, 65, 3)]


def main():
    book = pages()
    assert len(book) == 4, len(book)
    two_up = side(book, whole_file(4, 3)) + side(book, whole_file(2, 1))
    four_up = side(book, whole_file(2, 1)) + side(book, whole_file(4, 3))
    booklet = side(book, [(4, 100, 95), (2, 5, 1)]) + side(book, whole_file(1, 3))
    folded = side(book, [(1, 100, 95), (4, 5, 1)]) + side(book, whole_file(3, 2))
    sheet_1 = side(book, [(2, 171, 100), (1, 71, 3)])
    expected = {
        "two_up.pcl": SETUP + two_up + RESET,
        "four_up.pcl": SETUP + four_up + RESET,
        "booklet.pcl": SETUP + booklet + RESET,
        "folded.pcl": SETUP + folded + RESET,
        "two_up_then_sheet_1.pcl": SETUP + two_up + sheet_1 + RESET,
    }
    here = pathlib.Path(__file__).parent
    failed = False
    for name, want in expected.items():
        got = (here / name).read_bytes()
        if got != want:
            at = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
            print(f"{name}: differs at byte {at}: {got[at:at + 30]!r} against {want[at:at + 30]!r}")
            failed = True
        else:
            print(f"{name}: {len(got)} bytes as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
