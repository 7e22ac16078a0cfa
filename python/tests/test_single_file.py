"""detect, text, properties, cells and to_pandas on real files and on fixtures."""

import contextlib
import ctypes
import itertools
import threading

import pytest

import sheetmill
import sheetmill.dask
from sheetmill import _binding
from conftest import READABLE_FOLDERS, cli_text, real_lotus_file, real_lotus_files

REAL_READABLE = real_lotus_files(*READABLE_FOLDERS)


@contextlib.contextmanager
def writes_failing_from(n):
    """The n-th write of this thread fails as on a full disk (the suite's own test hook)."""
    fail_write = _binding.library().commbase.CommbaseFailWrite
    fail_write.argtypes = [ctypes.c_size_t]
    fail_write(n)
    try:
        yield
    finally:
        fail_write(0)


@pytest.mark.parametrize("relative, name, readable", [
    ("wk3/sheetjs-CRLFR9.WK3", "Lotus 1-2-3 V3", True),
    ("wk4/sheetjs-CRLFR9.WK4", "Lotus 1-2-3 V5", True),
    ("123/sheetjs-CRLFR9.123", "Lotus 1-2-3 Millennium Edition", True),
    ("fm3/sheetjs-CRLFR9.FM3", "Lotus 1-2-3 Format File", False),
])
def test_detect_names_the_format(relative, name, readable):
    assert sheetmill.detect(real_lotus_file(relative)) == (name, readable)


@pytest.mark.parametrize("call", [sheetmill.detect, sheetmill.text, sheetmill.properties,
                                  lambda path: list(sheetmill.cells(path))])
@pytest.mark.parametrize("case, status",
                         [("missing", 22), ("not lotus", 2001), ("protected", 3001)])
def test_failures_raise_the_suite_status(call, case, status, tmp_path, fixtures_folder):
    paths = {"missing": tmp_path / "nothing.wk4", "protected": fixtures_folder / "protected.wk4"}
    paths["not lotus"] = tmp_path / "notes.wk4"
    paths["not lotus"].write_text("plain words, no worksheet")
    if call in (sheetmill.detect, sheetmill.properties) and case == "protected":
        pytest.skip("the header and the properties are not protected")
    with pytest.raises(sheetmill.SheetmillError) as raised:
        call(paths[case])
    assert raised.value.status == status
    assert raised.value.status_name == sheetmill.status_name(status)
    assert isinstance(raised.value, sheetmill.ProtectedFileError) == (status == 3001)
    assert str(paths[case]) in str(raised.value)


@pytest.mark.parametrize("source", REAL_READABLE, ids=lambda path: path.name)
def test_text_is_what_the_command_line_writes(source, tmp_path):
    expected = cli_text(source, tmp_path)
    if expected is None:
        with pytest.raises(sheetmill.SheetmillError):
            sheetmill.text(source)
    else:
        assert sheetmill.text(source).encode("utf-8") == expected


@pytest.mark.parametrize("options, arguments", [
    ({"headings": False}, ["--no-headings"]),
    ({"compact": True, "quoted": False}, ["--compact", "--unquoted"]),
    ({"separator": ";"}, ["-s", ";"]),
    ({"page": 1}, ["-p", "1"]),
    ({"encoding": "UTF-16", "language": "English"}, ["-e", "UTF-16"]),
])
def test_text_options_match_the_command_line(options, arguments, tmp_path):
    source = real_lotus_file("wk4/sheetjs-crlfq9.wk4")
    expected = cli_text(source, tmp_path, *arguments)
    assert sheetmill.text(source, **options) == expected.decode(options.get("encoding", "UTF-8"))


def test_a_sheet_beyond_the_last_raises():
    with pytest.raises(sheetmill.SheetmillError):
        sheetmill.text(real_lotus_file("wk4/sheetjs-CRLFR9.WK4"), page=99)


def test_bad_options_are_refused_before_the_call():
    source = real_lotus_file("wk4/sheetjs-CRLFR9.WK4")
    for options in ({"separator": ";;"}, {"page": 0}, {"encoding": "x" * 300}):
        with pytest.raises(ValueError):
            sheetmill.text(source, **options)


def test_properties_are_named():
    found = sheetmill.properties(real_lotus_file("wk4/sheetjs-CRLFR9.WK4"))
    assert found["author"] == "Sheet JS"
    assert found["last_revisor"] == "Sheet JS"
    assert found["title"] == ""


def test_cells_carry_kind_stored_value_and_shown_text(fixtures_folder):
    found = [c for c in sheetmill.cells(fixtures_folder / "every-kind.wk4") if c.event == "cell"]
    by_address = {cell.address: cell for cell in found}
    assert by_address["A1"].kind == "text" and by_address["A1"].value == "label"
    assert by_address["B1"].kind == "number" and by_address["B1"].value == 0.1
    assert by_address["B1"].exact == "0.1"  # an 80-bit 0.1: no double holds it
    assert by_address["C1"].kind == "formula" and by_address["C1"].value == 42.0
    assert by_address["D1"].kind == "error" and by_address["D1"].value is None
    assert by_address["E1"].kind == "na" and by_address["E1"].shown == "NA"
    assert {cell.sheet_name for cell in found} == {"Data"}


def test_cells_stream_and_stop_when_the_loop_ends(fixtures_folder):
    source = fixtures_folder / "many-cells.wk4"
    first = list(itertools.islice(sheetmill.cells(source), 10))
    assert len(first) == 10
    everything = list(sheetmill.cells(source))
    assert sum(1 for cell in everything if cell.event == "cell") == 1 + 2 * 3000


def test_an_exception_in_the_callback_stops_the_walk_and_is_raised(fixtures_folder):
    seen = []

    def receive(cell):
        seen.append(cell)
        if len(seen) == 5:
            raise KeyError("enough")

    with pytest.raises(KeyError):
        sheetmill.each_cell(fixtures_folder / "many-cells.wk4", receive)
    assert len(seen) == 5


def test_each_cell_stops_when_asked(fixtures_folder):
    seen = []
    finished = sheetmill.each_cell(fixtures_folder / "many-cells.wk4",
                                   lambda cell: seen.append(cell) or len(seen) == 3)
    assert not finished and len(seen) == 3


@pytest.mark.parametrize("values, expected", [("shown", "abc\r\ndef"), ("stored", "abc\r\ndef")])
def test_to_pandas_lays_out_each_sheet(values, expected):
    frames = sheetmill.to_pandas(real_lotus_file("wk4/sheetjs-CRLFR9.WK4"), values=values)
    assert list(frames) == ["A"]
    frame = frames["A"]
    assert list(frame.columns) == ["A", "B"] and list(frame.index) == [1, 2]
    assert frame.loc[1, "A"] == "Normal" and frame.loc[2, "B"] == expected


def test_to_pandas_gives_stored_numbers(fixtures_folder):
    frame = sheetmill.to_pandas(fixtures_folder / "many-cells.wk4", values="stored")["A"]
    shown = sheetmill.to_pandas(fixtures_folder / "many-cells.wk4", values="shown")["A"]
    assert frame.loc[3001, "A"] == 3000.0
    assert isinstance(shown.loc[3001, "A"], str)
    with pytest.raises(ValueError):
        sheetmill.to_pandas(fixtures_folder / "many-cells.wk4", values="both")


@pytest.mark.parametrize("failing_write", [1, 2, 3])
def test_a_failed_write_is_never_lost(failing_write, tmp_path):
    source = real_lotus_file("wk4/sheetjs-crlfq9.wk4")
    with writes_failing_from(failing_write):
        with pytest.raises(sheetmill.SheetmillError) as raised:
            sheetmill.text(source)
    assert raised.value.status == 24
    with writes_failing_from(failing_write):
        outcomes = list(sheetmill.dask._convert_job(
            sheetmill.dask._Job(((str(source), True),), str(tmp_path / "out.txt"), False, False),
            "run", sheetmill.dask._Settings("text", None, {})))
    assert outcomes[0][0] == "failed" and "No space left" in outcomes[0][2]
    assert list(tmp_path.iterdir()) == []


def test_the_cell_stream_holds_a_bounded_number_of_cells(fixtures_folder, monkeypatch):
    from sheetmill import cell_export as cells_module

    made = []
    monkeypatch.setattr(cells_module, "cell_of", lambda record, made_one=cells_module.cell_of:
                        made.append(1) or made_one(record))
    stream = sheetmill.cells(fixtures_folder / "many-cells.wk4")
    next(stream)  # the walk runs ahead in its thread until the queue is full, then waits
    waiting = stream.gi_frame.f_locals["self"]._queue
    for _ in range(6000):
        if waiting.full():
            break
        threading.Event().wait(0.01)
    bound = (cells_module._IN_FLIGHT + 2) * cells_module._BATCH
    assert waiting.full() and len(made) <= bound < 6000
    stream.close()
