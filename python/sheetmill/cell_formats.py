"""The data formats of the cell export, written as sheetmill-cli writes them: CSV and TSV (one
file per sheet), JSON (one document per file) and JSON Lines (one line per event).

Each writer puts its files under temporary names and returns (temporary, final name) pairs; the
caller publishes them together, so that a failed walk leaves nothing under a final name.
"""

import datetime
import decimal
import json
import math
import pickle
import tempfile

from .cell_export import cells
from .extraction import properties
from .status import SheetmillError

CELL_FORMATS = ("csv", "tsv", "json", "jsonl")
SHEET_NAME_LIMIT = 100  # bytes of a sheet's name in a file name
REFUSED_IN_NAMES = set('/\\:*?"<>|')
LAST_SERIAL_DAY = 2958465  # 9999-12-31
MISSING_LEAP_DAY = 60      # 1900-02-29, which the sheets count as a day
SECONDS_PER_DAY = 86400
EVENT_KEYS = {"cell": "cell", "note": "note", "text box": "textBox", "print text": "printText"}


def shortest_number(value):
    """The shortest text that reads back as the number, fixed or scientific, whichever is
    shorter (fixed on a tie), as C++'s to_chars writes it."""
    if math.isnan(value):
        return "NaN"
    if math.isinf(value):
        return "inf" if value > 0 else "-inf"
    sign, digits, exponent = decimal.Decimal(repr(value)).normalize().as_tuple()
    if not any(digits):
        return "-0" if sign else "0"
    text = "".join(map(str, digits))
    scientific_exponent = exponent + len(text) - 1
    mantissa = text[0] + ("." + text[1:] if len(text) > 1 else "")
    scientific = f"{mantissa}e{'-' if scientific_exponent < 0 else '+'}{abs(scientific_exponent):02d}"
    fixed = format(decimal.Decimal(f"{text}e{exponent}"), "f")
    chosen = fixed if len(fixed) <= len(scientific) else scientific
    return ("-" if sign else "") + chosen


def iso_date_time(serial, time_format):
    """The serial day as ISO 8601 (a time alone for a time format on day 0); None where the
    sheets' calendar has no such day."""
    if not math.isfinite(serial) or serial < 0 or serial >= LAST_SERIAL_DAY + 1:
        return None
    day = math.floor(serial)
    seconds = _round_half_away((serial - day) * SECONDS_PER_DAY)
    if seconds == SECONDS_PER_DAY:
        day, seconds = day + 1, 0
    if day == 0 and time_format:
        return _time_text(seconds)
    if day < 1 or day == MISSING_LEAP_DAY or day > LAST_SERIAL_DAY:
        return None
    # The count runs from 1899-12-31 up to the missing leap day and from 1899-12-30 after it.
    origin = datetime.date(1899, 12, 31 if day < MISSING_LEAP_DAY else 30)
    date = (origin + datetime.timedelta(days=day)).isoformat()
    if seconds == 0 and not time_format:
        return date
    return f"{date}T{_time_text(seconds)}"


def _round_half_away(number):
    return int(math.floor(number + 0.5)) if number >= 0 else -int(math.floor(-number + 0.5))


def _time_text(seconds):
    return f"{seconds // 3600:02d}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"


def _is_dated(cell):
    return cell.format in ("date", "time")


def stored_text(cell):
    """The stored value as CSV writes it: text as is, ISO dates for dated numbers."""
    if isinstance(cell.value, str):
        return cell.value
    if cell.kind in ("error", "na") or cell.value is None:
        return cell.shown or ""
    if _is_dated(cell):
        iso = iso_date_time(cell.value, cell.format == "time")
        if iso is not None:
            return iso
    return shortest_number(cell.value)


def safe_sheet_name(name, index):
    """The sheet's name made fit for a file name; Sheet<n> when nothing is left of it."""
    encoded = name.encode("utf-8")[:SHEET_NAME_LIMIT]
    cut = encoded.decode("utf-8", "ignore")  # a long name is cut before a character
    safe = "".join("_" if ord(c) < 0x20 or c == "\x7f" or c in REFUSED_IN_NAMES else c
                   for c in cut)
    safe = safe.rstrip(" .")
    if safe.startswith("."):
        safe = "_" + safe[1:]
    return safe or f"Sheet{index + 1}"


def csv_field(text, separator):
    """RFC 4180: quoted only when needed, a quote doubled."""
    if any(c in text for c in (separator, '"', "\r", "\n")):
        return '"' + text.replace('"', '""') + '"'
    return text


class _CsvSheet:
    """One sheet's grid, spooled row by row to a temporary file: the width every row is padded
    to is known only when the walk ends. Cells that come back to an earlier row wait aside."""

    def __init__(self, index, name):
        self.index, self.name = index, name
        self.width = 0
        self._spool = tempfile.TemporaryFile()
        self._row, self._row_cells, self._spooled_rows = -1, [], 0
        self._late = {}

    def add(self, row, column, text):
        if row < 0 or column < 0:
            return
        self.width = max(self.width, column + 1)
        if row < self._row:
            self._late.setdefault(row, {})[column] = text
            return
        if row > self._row >= 0:
            self._spool_row()
        self._row = row
        self._row_cells.append((column, text))

    def _spool_row(self):
        for _ in range(self._spooled_rows, self._row):
            pickle.dump([], self._spool)
        pickle.dump(self._row_cells, self._spool)
        self._row_cells = []
        self._spooled_rows = self._row + 1

    def write_to(self, output, separator, line_end):
        if self._row_cells:
            self._spool_row()
        self._spool.seek(0)
        for row in range(self._spooled_rows):
            by_column = dict(pickle.load(self._spool))  # a column given twice keeps its later text
            by_column.update(self._late.get(row, {}))
            output.write(self._record(by_column, separator) + line_end)
        self._spool.close()

    def _record(self, by_column, separator):
        if not by_column and self.width == 1:
            return '""'  # an empty field still counts as a row
        fields = [""] * self.width
        for column, text in by_column.items():
            fields[column] = csv_field(text, separator)
        return separator.join(fields)

    def close(self):
        self._spool.close()


def _cell_text(cell, values):
    return stored_text(cell) if values == "stored" else (cell.shown or "")


def write_csv_book(source, target, temporary_for, *, separator=",", line_end="\r\n",
                   values="shown", page=None, language="English"):
    """The sheets of a file as CSV (or TSV): target itself for a book of one sheet with cells,
    target's stem.<safe sheet name>.csv for each sheet otherwise. Returns (temporary, final)
    pairs, none when no sheet has a cell."""
    sheets = {}
    try:
        for cell in cells(source, page=page, language=language):
            if cell.event not in ("sheet", "cell"):
                continue
            sheet = sheets.get(cell.sheet)
            if sheet is None:
                sheet = sheets[cell.sheet] = _CsvSheet(cell.sheet, cell.sheet_name)
            if cell.event == "cell":
                sheet.add(cell.row, cell.column, _cell_text(cell, values))
        filled = [sheets[index] for index in sorted(sheets) if sheets[index].width > 0]
        return [_write_sheet(sheet, _sheet_target(target, sheet, filled, taken), temporary_for,
                             separator, line_end)
                for taken in [set()] for sheet in filled]
    finally:
        for sheet in sheets.values():
            sheet.close()


def _sheet_target(target, sheet, filled, taken):
    """Two sheets whose safe names meet (or differ only in case) get numbered."""
    if len(filled) == 1:
        return target
    safe = safe_sheet_name(sheet.name, sheet.index)
    name, number = safe, 2
    while name.lower() in taken:
        name, number = f"{safe}-{number}", number + 1
    taken.add(name.lower())
    return target.with_name(f"{target.stem}.{name}{target.suffix}")


def _write_sheet(sheet, final, temporary_for, separator, line_end):
    temporary = temporary_for(final)
    with open(temporary, "w", encoding="utf-8", newline="") as output:
        sheet.write_to(output, separator, line_end)
    return temporary, final


def json_string(text):
    """A JSON string as the command line writes a cell's: only quotes, backslashes and control
    characters escaped, everything else as UTF-8."""
    escaped = []
    for c in text:
        if c in _SHORT_ESCAPES:
            escaped.append(_SHORT_ESCAPES[c])
        elif c < " ":
            escaped.append(f"\\u{ord(c):04x}")
        else:
            escaped.append(c)
    return '"' + "".join(escaped) + '"'


_SHORT_ESCAPES = {'"': '\\"', "\\": "\\\\", "\n": "\\n", "\r": "\\r", "\t": "\\t"}


def _stored_value(cell):
    if isinstance(cell.value, str):
        return json_string(cell.value)
    if cell.kind in ("error", "na") or cell.value is None or not math.isfinite(cell.value):
        return "null"
    return shortest_number(cell.value)


def _place_fields(cell):
    return [("address", json_string(cell.address)), ("row", str(cell.row + 1)),
            ("column", str(cell.column + 1))]


def _cell_fields(cell):
    fields = _place_fields(cell)
    fields += [("kind", json_string(cell.kind or "unknown")), ("value", _stored_value(cell))]
    if cell.exact is not None:
        fields.append(("exact", json_string(cell.exact)))
    if _is_dated(cell) and not isinstance(cell.value, str) and cell.value is not None:
        iso = iso_date_time(cell.value, cell.format == "time")
        if iso is not None:
            fields.append(("iso", json_string(iso)))
    fields.append(("shown", json_string(cell.shown or "")))
    format_fields = [("kind", json_string(cell.format if cell.format in _FORMAT_KINDS
                                          else "other"))]
    if cell.decimals is not None:
        format_fields.append(("decimals", str(cell.decimals)))
    fields.append(("format", _object(format_fields)))
    return fields


_FORMAT_KINDS = frozenset(("general", "fixed", "scientific", "currency", "percent", "comma",
                           "date", "time", "text", "bar", "hidden", "other"))


def _event_fields(cell):
    if cell.event == "cell":
        return _cell_fields(cell)
    # A note belongs to a cell, or to the sheet alone.
    fields = _place_fields(cell) if cell.event == "note" and cell.address else []
    return fields + [("text", json_string(cell.value or ""))]


def _object(fields):
    return "{" + ",".join(f'"{key}":{value}' for key, value in fields) + "}"


def write_json_lines(source, target, temporary_for, *, page=None, language="English"):
    """One line per cell, note, text box and print text. Returns [(temporary, target)]."""
    temporary = temporary_for(target)
    file = json_string(str(source))
    sheet_index, sheet_name = None, ""
    with open(temporary, "w", encoding="utf-8", newline="") as output:
        for cell in cells(source, page=page, language=language):
            if cell.event not in EVENT_KEYS:
                continue
            if cell.sheet != sheet_index:
                sheet_index, sheet_name = cell.sheet, json_string(cell.sheet_name)
            head = [("file", file), ("sheet", sheet_name), ("sheetIndex", str(cell.sheet)),
                    ("event", json_string(EVENT_KEYS[cell.event]))]
            output.write(_object(head + _event_fields(cell)) + "\n")
    return [(temporary, target)]


def _head_json(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def _properties_of(source, language):
    """The set properties under the names the JSON document gives them; none when unreadable."""
    try:
        found = properties(source, language=language)
    except SheetmillError:
        return {}
    return {key.replace("_", " ").title(): value for key, value in found.items() if value}


def write_json_document(source, target, temporary_for, format_name, *, page=None,
                        language="English"):
    """One document: the file, its format and properties, and each sheet's cells, notes, text
    boxes and print texts. Returns [(temporary, target)]."""
    temporary = temporary_for(target)
    with open(temporary, "w", encoding="utf-8", newline="") as output:
        output.write(f'{{"file": {_head_json(str(source))},\n "format": {_head_json(format_name)},'
                     f'\n "properties": {_head_json(_properties_of(source, language))},'
                     '\n "sheets": [')
        _JsonSheets(output).write(cells(source, page=page, language=language))
        output.write("]}\n")
    return [(temporary, target)]


class _JsonSheets:
    """The sheets of the document: cells as they come, the other events at the sheet's end."""

    _LISTS = (("note", "notes"), ("text box", "textBoxes"), ("print text", "printTexts"))

    def __init__(self, output):
        self._output = output
        self._sheet = None
        self._first_cell = True
        self._others = {event: [] for event, _ in self._LISTS}

    def write(self, events):
        for cell in events:
            if cell.sheet != self._sheet:
                self._open(cell)
            if cell.event == "cell":
                self._output.write(("\n   " if self._first_cell else ",\n   ")
                                   + _object(_cell_fields(cell)))
                self._first_cell = False
            elif cell.event in self._others:
                self._others[cell.event].append(_object(_event_fields(cell)))
        if self._sheet is not None:
            self._close()

    def _open(self, cell):
        first_sheet = self._sheet is None
        if not first_sheet:
            self._close()
        self._sheet, self._first_cell = cell.sheet, True
        self._output.write(("\n  " if first_sheet else ",\n  ")
                           + f'{{"index": {cell.sheet}, "name": {json_string(cell.sheet_name)},'
                           ' "cells": [')

    def _close(self):
        tail = "".join(f',\n   "{key}": {_joined(self._others[event])}'
                       for event, key in self._LISTS)
        self._output.write("]" + tail + "}")
        for kept in self._others.values():
            kept.clear()


def _joined(objects):
    return "[" + "".join(("\n    " if n == 0 else ",\n    ") + o
                         for n, o in enumerate(objects)) + "]"
