#!/usr/bin/env python3
"""How other programs read the command line's data files, for its tests.

  read_back.py grid FILE EXPECTED [--tsv] [--encoding NAME]
      FILE read with the csv module and with pandas must give the grid in EXPECTED (a JSON
      array of rows, each an array of texts; rows as wide as the widest, "" for empty cells).
  read_back.py validate SCHEMA FILE [--lines]
      FILE (or, with --lines, each line of it) must validate against the JSON schema.
Prints what differs and exits 1 when anything does.
"""
import csv
import json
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
    if arguments[0] == "validate":
        return check_schema(arguments[1], arguments[2], "--lines" in arguments)
    print(__doc__)
    return True


if __name__ == "__main__":
    sys.exit(1 if main(sys.argv[1:]) else 0)
