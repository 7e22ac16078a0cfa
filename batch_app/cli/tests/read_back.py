#!/usr/bin/env python3
"""How other programs read the command line's data files, for its tests.

  read_back.py grid FILE EXPECTED [--tsv] [--encoding NAME]
      FILE read with the csv module and with pandas must give the grid in EXPECTED (a JSON
      array of rows, each an array of texts; rows as wide as the widest, "" for empty cells).
  read_back.py book DOCUMENT FOLDER
      The CSV files of a book in FOLDER (BOOK.csv for one sheet, BOOK.<sheet>.csv for several)
      must read back as the grids of displayed texts the JSON DOCUMENT gives its sheets.
  read_back.py validate SCHEMA FILE [--lines]
      FILE (or, with --lines, each line of it) must validate against the JSON schema.
Prints what differs and exits 1 when anything does.
"""
import csv
import json
import os
import sys

import jsonschema
import pandas


def grid_by_csv_module(path, delimiter, encoding):
    with open(path, newline="", encoding=encoding) as file:
        return [row for row in csv.reader(file, delimiter=delimiter)]


def grid_by_pandas(path, delimiter, encoding):
    frame = pandas.read_csv(path, sep=delimiter, header=None, dtype=str, keep_default_na=False,
                            skip_blank_lines=False, encoding=encoding)
    return frame.values.tolist()


def check_grid(path, expected_path, delimiter, encoding):
    with open(expected_path, encoding="utf-8") as file:
        expected = json.load(file)
    failed = False
    for reader in (grid_by_csv_module, grid_by_pandas):
        got = reader(path, delimiter, encoding)
        if got != expected:
            print(f"{reader.__name__}: {path}\n  got      {got!r}\n  expected {expected!r}")
            failed = True
    return failed


def grid_of_sheet(sheet):
    cells = sheet["cells"]
    rows = max(cell["row"] for cell in cells)
    columns = max(cell["column"] for cell in cells)
    grid = [[""] * columns for _ in range(rows)]
    for cell in cells:
        grid[cell["row"] - 1][cell["column"] - 1] = cell["shown"]
    return grid


def safe_sheet_name(name, index):
    safe = "".join("_" if ord(c) < 0x20 or c in '/\\:*?"<>|\x7f' else c for c in name[:100])
    safe = safe.rstrip(" .")
    if safe.startswith("."):
        safe = "_" + safe[1:]
    return safe or f"Sheet{index + 1}"


def check_book(document_path, folder):
    with open(document_path, encoding="utf-8") as file:
        document = json.load(file)
    stem = os.path.splitext(os.path.basename(document["file"]))[0]
    sheets = [sheet for sheet in document["sheets"] if sheet["cells"]]
    failed = False
    for sheet in sheets:
        name = stem if len(sheets) == 1 else stem + "." + safe_sheet_name(sheet["name"], sheet["index"])
        expected = os.path.join(folder, name + ".expected.json")
        with open(expected, "w", encoding="utf-8") as file:
            json.dump(grid_of_sheet(sheet), file)
        failed |= check_grid(os.path.join(folder, name + ".csv"), expected, ",", "utf-8")
        os.remove(expected)
    return failed


def check_schema(schema_path, path, lines):
    with open(schema_path, encoding="utf-8") as file:
        schema = json.load(file)
    if lines:
        schema = {"$schema": schema["$schema"], "$defs": schema["$defs"], "$ref": "#/$defs/line"}
    validator = jsonschema.Draft202012Validator(schema)
    with open(path, encoding="utf-8") as file:
        documents = [json.loads(line) for line in file] if lines else [json.load(file)]
    failed = False
    for number, document in enumerate(documents, 1):
        for error in validator.iter_errors(document):
            print(f"{path}:{number}: {error.json_path}: {error.message}")
            failed = True
    return failed


def main(arguments):
    option = lambda name, default=None: (
        arguments[arguments.index(name) + 1] if name in arguments else default)
    if arguments[0] == "grid":
        delimiter = "\t" if "--tsv" in arguments else ","
        return check_grid(arguments[1], arguments[2], delimiter, option("--encoding", "utf-8"))
    if arguments[0] == "book":
        return check_book(arguments[1], arguments[2])
    if arguments[0] == "validate":
        return check_schema(arguments[1], arguments[2], "--lines" in arguments)
    print(__doc__)
    return True


if __name__ == "__main__":
    sys.exit(1 if main(sys.argv[1:]) else 0)
