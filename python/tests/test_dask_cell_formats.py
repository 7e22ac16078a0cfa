"""sheetmill.dask.convert's data formats (CSV, TSV, JSON, JSON Lines), checked byte for byte
against sheetmill-cli convert -f on the real files and the fixtures, on the local scheduler."""

import json
import math
import shutil
import subprocess

import pytest

import sheetmill.dask
from conftest import CLI, READABLE_FOLDERS, SOURCE_ROOT, real_lotus_files
from sheetmill.cell_formats import iso_date_time, safe_sheet_name, shortest_number

SCHEMA = SOURCE_ROOT / "schema" / "sheetmill-cells.schema.json"


@pytest.fixture(scope="module")
def sources(tmp_path_factory, fixtures_folder):
    """Every real file the suite reads, under a name of its own, and the fixtures: a book of
    three sheets, a file cut short, a protected file."""
    folder = tmp_path_factory.mktemp("sources")
    for path in real_lotus_files(*READABLE_FOLDERS, "wk1", "wks"):
        shutil.copy(path, folder / f"{path.stem}-{path.suffix[1:].lower()}{path.suffix}")
    for path in fixtures_folder.iterdir():
        shutil.copy(path, folder / path.name)
    return folder


def folder_bytes(folder):
    return {entry.name: entry.read_bytes() for entry in sorted(folder.iterdir())}


def cli_convert(source, output, *arguments):
    subprocess.run([str(CLI), "convert", "-o", str(output), *arguments, str(source)],
                   check=False, capture_output=True)
    return folder_bytes(output)


CASES = [  # (format, options, the command line's arguments)
    ("csv", {}, ["-f", "csv"]),
    ("csv", {"values": "stored", "lf": True}, ["-f", "csv", "--values", "stored", "--lf"]),
    ("tsv", {}, ["-f", "tsv"]),
    ("tsv", {"values": "stored"}, ["-f", "tsv", "--values", "stored"]),
    ("jsonl", {}, ["-f", "jsonl"]),
    ("json", {}, ["-f", "json"]),
    ("csv", {"page": 2}, ["-f", "csv", "-p", "2"]),
]


# JSON is compared byte for byte too: its "file" is the path as given, and both are given the
# same one.
@pytest.mark.parametrize("format,options,arguments", CASES)
def test_each_format_writes_what_the_command_line_writes(sources, tmp_path, format, options,
                                                         arguments):
    summary = sheetmill.dask.convert(sources, tmp_path / "dask", format=format, **options)
    written = folder_bytes(tmp_path / "dask")
    assert written == cli_convert(sources, tmp_path / "cli", *arguments)
    failed = dict(summary.failed)
    assert str(sources / "cut-short.wk4") in failed and str(sources / "protected.wk4") in failed
    assert summary.converted and not any(name.endswith(".part") for name in written)


def test_a_book_of_several_sheets_gets_one_file_a_sheet(sources, tmp_path):
    summary = sheetmill.dask.convert(sources / "three-sheets.wk4", tmp_path, format="csv")
    assert sorted(p.name for p in tmp_path.iterdir()) == [
        "three-sheets.Q1_sales.csv", "three-sheets.Sheet3.csv", "three-sheets.q1_sales-2.csv"]
    assert summary.converted == [(str(sources / "three-sheets.wk4"),
                                  str(tmp_path / "three-sheets.*.csv"))]
    first = (tmp_path / "three-sheets.Q1_sales.csv").read_bytes()
    assert first.startswith(b'"say ""hi"", twice",,1E+015\r\n,"line\r\nbreak",\r\n')


def test_an_existing_sheet_file_keeps_the_whole_book_back(sources, tmp_path):
    (tmp_path / "three-sheets.Sheet3.csv").write_text("older")
    summary = sheetmill.dask.convert(sources / "three-sheets.wk4", tmp_path, format="csv")
    assert [s for s, _ in summary.skipped] == [str(sources / "three-sheets.wk4")]
    assert [p.name for p in tmp_path.iterdir()] == ["three-sheets.Sheet3.csv"]
    summary = sheetmill.dask.convert(sources / "three-sheets.wk4", tmp_path, format="csv",
                                     overwrite=True)
    assert len(summary.converted) == 1 and len(list(tmp_path.iterdir())) == 3
    assert (tmp_path / "three-sheets.Sheet3.csv").read_text() != "older"


@pytest.mark.parametrize("format", ["csv", "tsv", "json", "jsonl"])
def test_a_failed_walk_leaves_nothing(sources, tmp_path, format):
    summary = sheetmill.dask.convert(sources / "cut-short.wk4", tmp_path, format=format)
    assert [s for s, _ in summary.failed] == [str(sources / "cut-short.wk4")]
    assert not list(tmp_path.iterdir())


def test_json_and_its_lines_validate_against_the_schema(sources, tmp_path):
    jsonschema = pytest.importorskip("jsonschema")
    schema = json.loads(SCHEMA.read_text())
    line_schema = {"$schema": schema["$schema"], "$defs": schema["$defs"],
                   **schema["$defs"]["line"]}
    # One validator for all: validate() would check the schema itself again for every line.
    document_validator = jsonschema.validators.validator_for(schema)(schema)
    line_validator = jsonschema.validators.validator_for(schema)(line_schema)
    sheetmill.dask.convert(sources, tmp_path, format="json")
    sheetmill.dask.convert(sources, tmp_path, format="jsonl")
    documents = sorted(tmp_path.glob("*.json"))
    assert documents
    for document in documents:
        document_validator.validate(json.loads(document.read_bytes()))
    for lines in sorted(tmp_path.glob("*.jsonl")):
        for line in lines.read_text(encoding="utf-8").splitlines():
            line_validator.validate(json.loads(line))


@pytest.mark.parametrize("format,options,refusal", [
    ("csv", {"separator": ";"}, TypeError),
    ("json", {"values": "stored"}, TypeError),
    ("csv", {"values": "raw"}, ValueError),
    ("xml", {}, ValueError),
    ("csv", {"page": 0}, ValueError),
])
def test_bad_options_are_refused_before_any_work(sources, tmp_path, format, options, refusal):
    with pytest.raises(refusal):
        sheetmill.dask.convert(sources, tmp_path / "out", format=format, **options)
    assert not (tmp_path / "out").exists()


@pytest.mark.parametrize("value,text", [
    (100.0, "100"), (1e15, "1e+15"), (1e16, "1e+16"), (0.0001, "1e-04"), (0.001, "0.001"),
    (-0.0, "-0"), (-2.5, "-2.5"), (1.5e300, "1.5e+300"), (123456.789, "123456.789"),
    (12345678901234567890.0, "12345678901234567000"), (5e-324, "5e-324"),
    (math.inf, "inf"), (-math.inf, "-inf"), (math.nan, "NaN"),
])
def test_numbers_are_written_shortest_as_the_command_line_does(value, text):
    assert shortest_number(value) == text


@pytest.mark.parametrize("serial,time_format,iso", [
    (1, False, "1900-01-01"), (59, False, "1900-02-28"), (60, False, None),
    (61, False, "1900-03-01"), (36526, False, "2000-01-01"), (36526.25, False,
                                                                 "2000-01-01T06:00:00"),
    (0.5, True, "12:00:00"), (0.5, False, None), (36526, True, "2000-01-01T00:00:00"),
    (2958465.999999999, False, None), (-1, False, None), (math.nan, False, None),
])
def test_dated_numbers_become_iso_dates(serial, time_format, iso):
    assert iso_date_time(serial, time_format) == iso


@pytest.mark.parametrize("name,index,safe", [
    ("Q1/sales", 0, "Q1_sales"), ("a:b*c?d\"e<f>g|h\\i", 0, "a_b_c_d_e_f_g_h_i"),
    ("...", 2, "Sheet3"), ("", 0, "Sheet1"), (".hidden", 0, "_hidden"), ("tab\there ", 0,
                                                                         "tab_here"),
    ("a" * 150, 0, "a" * 100), ("é" * 60, 0, "é" * 50),
])
def test_sheet_names_are_made_fit_for_file_names(name, index, safe):
    assert safe_sheet_name(name, index) == safe
