#!/usr/bin/env python3
"""Writes the Japanese and Simplified Chinese skins from the English one.

The English layouts in en/ are the source: every <string> of a layout is a visible text unless
it is marked notr="true" (encoding names, language names, glyphs). texts.json holds each English
text with its Japanese ("jp") and Simplified Chinese ("cn") form. This script copies en/ to jp/
and cn/ with the texts replaced, so a layout or a text changes in one place.

    generate.py          write jp/ and cn/
    generate.py --check  only compare; exit 1 when jp/ or cn/ is out of date
"""

import argparse
import html
import json
import re
import sys
from pathlib import Path
from xml.sax.saxutils import escape

SKINS = Path(__file__).resolve().parent
SOURCE = SKINS / "en"
LANGUAGES = ("jp", "cn")

# A string list marked as not translatable is kept whole; any other <string> is a visible text.
STRINGS = re.compile(r'<stringlist notr="true">.*?</stringlist>|<string>(.*?)</string>', re.S)


def translate_layout(text, table, language, missing):
    def replace(match):
        if match.group(1) is None:
            return match.group(0)
        english = html.unescape(match.group(1))
        entry = table.get(english)
        if entry is None or language not in entry:
            missing.add(english)
            return match.group(0)
        return "<string>" + escape(entry[language]) + "</string>"

    return STRINGS.sub(replace, text)


def english_texts(text):
    return {html.unescape(m.group(1)) for m in STRINGS.finditer(text) if m.group(1) is not None}


def build(table):
    """The files of every generated skin: {path: text}, and the English texts the table lacks."""
    outputs, missing, used = {}, set(), set()
    for source in sorted(SOURCE.iterdir()):
        text = source.read_text(encoding="utf-8")
        if source.suffix == ".xml":
            used |= english_texts(text)
        for language in LANGUAGES:
            target = SKINS / language / source.name
            if source.suffix == ".xml":
                outputs[target] = translate_layout(text, table, language, missing)
            else:
                outputs[target] = text
    unused = set(table) - used
    return outputs, missing, unused


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare only, write nothing")
    args = parser.parse_args()

    table = json.loads((SKINS / "texts.json").read_text(encoding="utf-8"))
    table.pop("_comment", None)
    outputs, missing, unused = build(table)

    for text in sorted(unused):
        print(f"texts.json: not used by any layout: {text!r}", file=sys.stderr)
    if missing:
        for text in sorted(missing):
            print(f"texts.json: no translation for {text!r}", file=sys.stderr)
        return 1

    stale = [path for path, text in outputs.items()
             if not path.exists() or path.read_text(encoding="utf-8") != text]
    if args.check:
        for path in stale:
            print(f"out of date: {path.relative_to(SKINS)} (run generate.py)", file=sys.stderr)
        return 1 if stale else 0

    for path in stale:
        path.parent.mkdir(exist_ok=True)
        path.write_text(outputs[path], encoding="utf-8")
        print(f"wrote {path.relative_to(SKINS)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
