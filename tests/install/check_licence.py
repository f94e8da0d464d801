#!/usr/bin/python3
"""check_licence.py -- the game's licence as a distribution reads it.

The copyright file must parse as machine-readable Debian copyright (format 1.0) with every licence's
text present; the game's own files must be under the text of LICENSE at the top of the sources, and
the font's files under the notice that Debian's console-setup gives for the BDF font its VGA fonts
are made from. The metainfo must name MIT as the project's licence and a licence AppStream allows
for its own text.

Usage: check_licence.py COPYRIGHT LICENSE METAINFO CONSOLE_FONT_NOTICES
(CONSOLE_FONT_NOTICES: console-setup's copyright.fonts.gz)
"""
import gzip
import re
import sys
import xml.etree.ElementTree as ElementTree

from debian import copyright as dep5

# Licences AppStream takes for metadata.
METADATA_LICENCES = {"FSFAP", "MIT", "0BSD", "CC0-1.0", "CC-BY-3.0", "CC-BY-4.0", "CC-BY-SA-3.0", "CC-BY-SA-4.0"}
# console-setup makes its VGA fonts, Lat15-VGA16 among them, from this BDF font.
VGA_FONT = "u_vga16.bdf"


def words(text):
    """The text as a run of words, so that wrapping, indents and DEP-5's '.' lines do not count."""
    return " ".join(w for w in re.split(r"\s+", text) if w and w != ".")


def notice_of(bdf_name, notices):
    """The notice console-setup gives for one BDF font: the lines after its '== NAME' header."""
    sections = re.split(r"^== ", notices, flags=re.M)
    for section in sections[1:]:
        header, _, body = section.partition("\n")
        if bdf_name in header.split():
            return body
    return None


def main(copyright_path, licence_path, metainfo_path, notices_path):
    failures = []
    with open(copyright_path, encoding="utf-8") as f:
        try:
            parsed = dep5.Copyright(f, strict=True)
        except Exception as error:  # any parse error of the format is a failure
            print(f"FAIL: {copyright_path} is not machine-readable Debian copyright: {error}")
            return 1

    texts = {p.license.synopsis: p.license.text for p in parsed.all_license_paragraphs()}
    for files in parsed.all_files_paragraphs():
        name = files.license.synopsis
        if not (files.license.text or texts.get(name)):
            failures.append(f"the licence {name} of {' '.join(files.files)} has no text")

    def licence_text(pattern):
        paragraph = parsed.find_files_paragraph(pattern)
        if paragraph is None:
            return None
        return paragraph.license.text or texts.get(paragraph.license.synopsis, "")

    with open(licence_path, encoding="utf-8") as f:
        licence = f.read()
    if not licence.startswith("MIT License"):
        failures.append(f"{licence_path} is not the MIT licence")
    # The game's own files: the permission and warranty paragraphs of LICENSE, word for word.
    permission = licence[licence.index("Permission is hereby granted"):] if "Permission is hereby granted" in licence else ""
    own = licence_text("main.cpp")
    if own is None or not permission or words(permission) not in words(own):
        failures.append("the game's own files are not under the text of LICENSE")

    with gzip.open(notices_path, "rt", encoding="utf-8") as f:
        notice = notice_of(VGA_FONT, f.read())
    if notice is None:
        failures.append(f"{notices_path} gives no notice for {VGA_FONT}")
    else:
        font = licence_text("platform/font_glyphs.cpp")
        if font is None or words(notice) not in words(font):
            failures.append(f"the font's glyph table does not carry the notice of {VGA_FONT}")

    metainfo = ElementTree.parse(metainfo_path).getroot()
    project = metainfo.findtext("project_license")
    metadata = metainfo.findtext("metadata_license")
    if project != "MIT":
        failures.append(f"the metainfo's project_license is {project!r}, not MIT")
    if metadata not in METADATA_LICENCES:
        failures.append(f"the metainfo's metadata_license {metadata!r} is not one AppStream takes")

    for failure in failures:
        print(f"FAIL: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
