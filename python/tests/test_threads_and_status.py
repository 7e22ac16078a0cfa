"""Calls run in parallel threads; the status names are the suite's own."""

import ctypes
import re
import threading

import pytest

import sheetmill
from conftest import STATUS_HEADER
from sheetmill import _binding


@pytest.mark.parametrize("name", ["DetectFormat", "GetText_V4", "GetPageText_V4",
                                  "GetProperty_V4", "GetCells_V4"])
def test_every_call_releases_the_gil(name):
    # ctypes lets go of the GIL for the whole of a call unless the function is bound as one
    # of Python's own (PyDLL), which would hold it.
    function = getattr(_binding.library(), name)
    assert not function._flags_ & ctypes._FUNCFLAG_PYTHONAPI


def test_two_threads_are_inside_the_cell_export_at_once(fixtures_folder):
    # Each walk waits in its first callback until the other walk has reached its own: were
    # the calls serialised (a lock in the suite or in the binding), the second walk could not
    # start while the first waits, and the barrier would break.
    both_inside = threading.Barrier(2, timeout=120)
    outcomes = []

    def walk():
        def meet_once(cell):
            if cell.event == "sheet":
                both_inside.wait()
        try:
            outcomes.append(sheetmill.each_cell(fixtures_folder / "many-cells.wk4", meet_once))
        except threading.BrokenBarrierError as error:
            outcomes.append(error)

    threads = [threading.Thread(target=walk) for _ in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert outcomes == [True, True]


def test_cell_iterators_in_threads_give_whole_documents(fixtures_folder):
    counts = []

    def count():
        counts.append(sum(1 for _ in sheetmill.cells(fixtures_folder / "many-cells.wk4")))

    threads = [threading.Thread(target=count) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert len(set(counts)) == 1 and counts[0] > 6000


def test_status_names_are_those_of_the_suite():
    header = STATUS_HEADER.read_text()
    codes = dict(re.findall(r"(kStatus\w+) = (\d+),", header))
    names = {int(codes[constant]): name
             for constant, name in re.findall(r'StatusName\{(kStatus\w+), "([^"]*)"\}', header)}
    assert len(names) > 40
    assert sheetmill.STATUS_NAMES == names
