#!/usr/bin/env python3
"""The licence: LICENSE is the MIT text for the attractor authors, and debian/copyright is a
machine-readable copyright file whose every licence has its text, whose own licence is LICENSE's and
which names each part that comes from elsewhere.
Usage: copyright_test.py SOURCE_FOLDER; exit status 77 when python3-debian is missing."""
import sys

try:
    from debian import copyright as dep5
except ImportError:
    print("SKIPPED: python3-debian is not installed")
    sys.exit(77)

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
HOLDER = "Copyright (c) 2026 the attractor authors"
# The parts compiled into what is installed that come from elsewhere, and a holder each must name.
FOREIGN_PARTS = {
    "platform/web/*": ["The Emscripten Authors", "Rich Felker", "Sun Microsystems"],
    "platform/wayland/*": ["Kristian Høgsberg", "Collabora", "Kenny Levinsen"],
}

source = sys.argv[1]
failures = []
licence = open(f"{source}/LICENSE", encoding="utf-8").read()
if not licence.startswith("MIT License\n\n" + HOLDER + "\n\n"):
    failures.append("LICENSE does not open with the MIT heading and " + HOLDER)

with open(f"{source}/debian/copyright", encoding="utf-8") as file:
    parsed = dep5.Copyright(file, strict=True)
if parsed.header.format != FORMAT:
    failures.append(f"Format is {parsed.header.format!r}")

paragraphs = list(parsed.all_files_paragraphs())
if not paragraphs or paragraphs[0].files != ("*",) or paragraphs[0].license.synopsis != "Expat":
    failures.append("the first Files paragraph is not the whole tree under Expat")
texts = {p.license.synopsis: p.license.text for p in parsed.all_license_paragraphs()}
words = " ".join(texts.get("Expat", "").split())
if not words or words not in " ".join(licence.split()):
    failures.append("the Expat text differs from LICENSE's")

for paragraph in paragraphs:
    for name in paragraph.license.synopsis.replace(" or ", " and ").split(" and "):
        if name not in texts and not paragraph.license.text:
            failures.append(f"{paragraph.files}: no text for the licence {name}")
by_files = {" ".join(p.files): p for p in paragraphs}
for files, holders in FOREIGN_PARTS.items():
    paragraph = by_files.get(files)
    if paragraph is None:
        failures.append(f"no paragraph for {files}")
        continue
    for holder in holders:
        if holder not in paragraph.copyright:
            failures.append(f"{files}: {holder} is not named")
    if not paragraph.comment:
        failures.append(f"{files}: no comment saying what is shipped")

for failure in failures:
    print("FAILED:", failure)
sys.exit(1 if failures else 0)
