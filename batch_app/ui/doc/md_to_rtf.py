#!/usr/bin/env python3
"""Turns a user manual written in a small part of Markdown into an RTF document.

Understood: "#", "##" and "###" headings; paragraphs (lines joined until a blank line); bullet
lists ("- " or "* "); numbered lists ("1. "); **bold** and `code` spans inside any of them.
Everything else is taken as text. Characters outside ASCII are written as \\uN? escapes, so the
document is plain 7-bit text that every word processor opens.

    md_to_rtf.py manual.jp.md Sheetmill.jp.doc

The language (and with it the default font and the text's language tag) follows the input's
name: manual.<en|jp|cn>.md.
"""

import re
import sys
from pathlib import Path

# Per language: RTF language id, the body font and its character set (for older readers).
LANGUAGES = {
    "en": (1033, "Noto Sans", 0),
    "jp": (1041, "Noto Sans CJK JP", 128),
    "cn": (2052, "Noto Sans CJK SC", 134),
}
HEADING_SIZES = {1: 36, 2: 28, 3: 24}  # half-points
BODY_SIZE = 22
SPAN = re.compile(r"\*\*(.+?)\*\*|`([^`]+)`")


def escape(text):
    """Plain text as RTF: specials escaped, non-ASCII as \\uN? (UTF-16 units, signed)."""
    out = []
    for char in text:
        code = ord(char)
        if char in "\\{}":
            out.append("\\" + char)
        elif char == "\t":
            out.append("\\tab ")
        elif 0x20 <= code < 0x80:
            out.append(char)
        elif code < 0x20:
            continue
        else:
            data = char.encode("utf-16-le")
            for i in range(0, len(data), 2):
                unit = int.from_bytes(data[i:i + 2], "little")
                out.append(f"\\u{unit - 0x10000 if unit >= 0x8000 else unit}?")
    return "".join(out)


def inline(text):
    """Text with its **bold** and `code` spans."""
    out, position = [], 0
    for match in SPAN.finditer(text):
        out.append(escape(text[position:match.start()]))
        if match.group(1) is not None:
            out.append("{\\b " + escape(match.group(1)) + "}")
        else:
            out.append("{\\f1 " + escape(match.group(2)) + "}")
        position = match.end()
    out.append(escape(text[position:]))
    return "".join(out)


def blocks(lines):
    """Yields (kind, level or number, text): kinds "heading", "paragraph", "bullet", "number"."""
    paragraph = []
    item = None  # [kind, number, text]

    def flush():
        nonlocal paragraph, item
        if paragraph:
            yield ("paragraph", 0, " ".join(paragraph))
            paragraph = []
        if item:
            yield tuple(item)
            item = None

    for raw in lines:
        line = raw.rstrip()
        stripped = line.strip()
        heading = re.match(r"(#{1,3})\s+(.*)", stripped)
        bullet = re.match(r"[-*]\s+(.*)", stripped)
        number = re.match(r"(\d+)[.)]\s+(.*)", stripped)
        if not stripped:
            yield from flush()
        elif heading:
            yield from flush()
            yield ("heading", len(heading.group(1)), heading.group(2))
        elif bullet:
            yield from flush()
            item = ["bullet", 0, bullet.group(1)]
        elif number:
            yield from flush()
            item = ["number", int(number.group(1)), number.group(2)]
        elif item:
            item[2] += " " + stripped  # continuation line of a list item
        else:
            paragraph.append(stripped)
    yield from flush()


def convert(markdown, language):
    language_id, font, charset = LANGUAGES[language]
    title = ""
    body = []
    for kind, level, text in blocks(markdown.splitlines()):
        if kind == "heading":
            title = title or text
            space_before = 360 if level == 1 else 240
            body.append(f"\\pard\\s{level}\\sb{space_before}\\sa120\\keepn\\outlinelevel{level - 1}"
                        f"\\b\\fs{HEADING_SIZES[level]} {inline(text)}\\b0\\fs{BODY_SIZE}\\par")
        elif kind == "paragraph":
            body.append(f"\\pard\\s0\\sa120 {inline(text)}\\par")
        elif kind == "bullet":
            body.append(f"\\pard\\s0\\fi-300\\li600\\sa60\\tx600 \\bullet\\tab {inline(text)}\\par")
        else:
            body.append(f"\\pard\\s0\\fi-360\\li600\\sa60\\tx600 {level}.\\tab {inline(text)}\\par")

    header = [
        "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0",
        f"\\deflang{language_id}\\deflangfe{language_id}",
        "{\\fonttbl",
        f"{{\\f0\\fswiss\\fcharset{charset} {font};}}",
        "{\\f1\\fmodern\\fcharset0 Noto Sans Mono;}",
        "}",
        "{\\stylesheet",
        f"{{\\s0\\fs{BODY_SIZE} Normal;}}",
    ] + [
        f"{{\\s{level}\\sbasedon0\\snext0\\b\\fs{size} heading {level};}}"
        for level, size in HEADING_SIZES.items()
    ] + [
        "}",
        f"{{\\info{{\\title {escape(title)}}}}}",
        "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440",
        f"\\plain\\f0\\lang{language_id}\\langfe{language_id}\\fs{BODY_SIZE}",
    ]
    return "\n".join(header + body + ["}"]) + "\n"


def main(argv):
    if len(argv) != 3:
        print("usage: md_to_rtf.py manual.<language>.md output.doc", file=sys.stderr)
        return 2
    source, target = Path(argv[1]), Path(argv[2])
    language = source.suffixes[-2].lstrip(".") if len(source.suffixes) >= 2 else "en"
    if language not in LANGUAGES:
        language = "en"
    rtf = convert(source.read_text(encoding="utf-8"), language)
    target.write_bytes(rtf.encode("ascii"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
