"""The cell export: every cell of a document with its stored value and its displayed text."""

import collections
import ctypes
import queue
import threading

from . import _binding
from .status import USER_ABORT, error_for

Cell = collections.namedtuple(
    "Cell", "event sheet sheet_name row column address kind format decimals value exact shown")
Cell.__doc__ = """One event of the cell export.

event: "sheet" (a sheet begins), "cell", "note" (attached to the cell at row, column),
"text box" or "print text" (a header or footer). row and column count from 0 (-1 for events
of no cell); address is the cell's name ("B3"). For a cell: kind is "number", "text",
"formula", "error" or "na"; format the display format's kind; value the stored value (a float,
or a str for text and text results; None for "error" and "na"); exact the stored number in
decimal where a float cannot hold it (else None); shown the displayed text. Notes, text boxes
and print texts carry their text in value.
"""

EVENT_NAMES = {1: "sheet", 2: "cell", 3: "note", 4: "text box", 5: "print text"}
KIND_NAMES = {1: "number", 2: "text", 3: "formula", 4: "error", 5: "na"}
FORMAT_NAMES = ("general", "fixed", "scientific", "currency", "percent", "comma", "date", "time",
                "text", "bar", "hidden", "other")
CELL_EVENT = 2
NO_VALUE_KINDS = (4, 5)


def column_letters(column):
    """The letters of a column counted from 0: A..Z, AA.., as the sheets name them."""
    letters = ""
    column += 1
    while column > 0:
        column, remainder = divmod(column - 1, 26)
        letters = chr(ord("A") + remainder) + letters
    return letters


def _text_at(pointer, length):
    return None if not pointer else ctypes.string_at(pointer, length).decode("utf-8", "replace")


def cell_of(record):
    """A Cell from the C event, copied out: the event's memory lives only during the callback."""
    event = record.event
    text = _text_at(record.text, record.textLength)
    is_cell = event == CELL_EVENT
    value = text if text is not None or not is_cell else record.number
    if is_cell and record.kind in NO_VALUE_KINDS:
        value = None  # ERR and NA store no value: the number there means nothing
    has_place = record.row >= 0 and record.column >= 0
    return Cell(
        event=EVENT_NAMES.get(event, str(event)),
        sheet=record.sheet,
        sheet_name=(record.sheetName or b"").decode("utf-8", "replace"),
        row=record.row,
        column=record.column,
        address=f"{column_letters(record.column)}{record.row + 1}" if has_place else None,
        kind=KIND_NAMES.get(record.kind) if is_cell else None,
        format=_format_name(record.formatKind) if is_cell else None,
        decimals=record.decimals if record.decimals >= 0 else None,
        value=value,
        exact=record.exactNumber.decode("ascii") if record.exactNumber else None,
        shown=_text_at(record.shown, record.shownLength),
    )


def _format_name(kind):
    return FORMAT_NAMES[kind] if 0 <= kind < len(FORMAT_NAMES) else str(kind)


def each_cell(path, callback, *, page=None, language="English"):
    """Calls callback(cell) for every event of the cell export, in the calling thread.

    The callback returns nothing (or a false value) to go on and True to stop the walk early;
    an exception in it stops the walk and is raised here. page is a sheet from 1, None for all.
    Returns True when the walk went through, False when the callback stopped it.
    """
    raised = []

    def receive(pointer, _context):
        try:
            return 1 if callback(cell_of(pointer.contents)) else 0
        except BaseException as error:  # carried over the C frames, raised below
            raised.append(error)
            return 1

    handler = _binding.CellCallback(receive)
    options = _binding.make_options(language=language)
    status = _binding.library().GetCells_V4(
        _binding.path_bytes(path), ctypes.byref(options), _page_number(page), handler, None)
    if raised:
        raise raised[0]
    if status not in (0, USER_ABORT):
        raise error_for(status, path)
    return status == 0


def _page_number(page):
    if page is None:
        return 0
    if page < 1:
        raise ValueError(f"sheets are counted from 1, not {page}")
    return page


_BATCH = 256     # cells handed over at a time
_IN_FLIGHT = 8   # batches waiting at most: memory stays flat whatever the document's size


def cells(path, *, page=None, language="English"):
    """An iterator of the Cell events of a file (or of one sheet, from 1).

    The export runs in a helper thread and hands the cells over through a small bounded queue,
    so a large document is never held in memory. Leaving the loop early stops the export.
    """
    _page_number(page)  # a bad page is refused before the walk starts
    return _CellStream(path, page, language).events()


class _CellStream:
    _END = object()

    def __init__(self, path, page, language):
        self._path, self._page, self._language = path, page, language
        self._queue = queue.Queue(maxsize=_IN_FLIGHT)
        self._stopping = threading.Event()
        self._batch = []

    def events(self):
        walker = threading.Thread(target=self._walk, name="sheetmill-cells", daemon=True)
        walker.start()
        try:
            while True:
                item = self._queue.get()
                if item is self._END:
                    return
                if isinstance(item, BaseException):
                    raise item
                yield from item
        finally:
            self._stopping.set()
            self._drain_until(walker)

    def _walk(self):
        try:
            each_cell(self._path, self._take, page=self._page, language=self._language)
            self._hand_over(self._batch)
            self._hand_over(self._END)
        except BaseException as error:
            self._hand_over(error)

    def _take(self, cell):
        self._batch.append(cell)
        if len(self._batch) >= _BATCH:
            batch, self._batch = self._batch, []
            self._hand_over(batch)
        return self._stopping.is_set()

    def _hand_over(self, item):
        while not self._stopping.is_set():
            try:
                self._queue.put(item, timeout=0.1)
                return
            except queue.Full:
                continue

    def _drain_until(self, walker):
        while walker.is_alive():
            try:
                self._queue.get(timeout=0.1)
            except queue.Empty:
                pass
        walker.join()
