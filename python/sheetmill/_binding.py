"""The dispatcher library (libfiltergate.so) and the records of its C interface, bound with ctypes.

Every call goes through a ctypes.CDLL function, and ctypes releases the GIL for the whole of
such a call: conversions in several Python threads run at the same time. A cell callback takes
the GIL back only while the Python code of the callback runs.
"""

import ctypes
import ctypes.util
import os
import pathlib
import sys
import threading

from .status import error_for

LIBRARY_ENVIRONMENT = "SHEETMILL_LIBRARY_PATH"
LIBRARY_FILE = "libfiltergate.so"
# The dispatcher's own dependency, already loaded with it; asked for the writes that failed.
COMMBASE_SONAME = "libcommbase.so.0"

# ExtractOptions.flags bits.
FLAG_OUTPUT_FORM_1 = 0x08
FLAG_NO_HEADINGS = 0x100000
FLAG_COMPACT_ROWS = 0x200000
FLAG_OUTPUT_BUDGET = 0x400000
FLAG_UNQUOTED = 0x1000000
FLAG_CUSTOM_SEPARATOR = 0x2000000


class ExtractOptions(ctypes.Structure):
    _fields_ = [
        ("encodingName", ctypes.c_char * 256),
        ("languageName", ctypes.c_char * 256),
        ("byteOrder", ctypes.c_uint32),
        ("flags", ctypes.c_uint32),
        ("appFlags", ctypes.c_uint32),
        ("outputBudget", ctypes.c_uint32),
        ("separator", ctypes.c_uint16),
        ("reserved", ctypes.c_uint8 * 2),
    ]


class FormatInfo(ctypes.Structure):
    _fields_ = [
        ("formatName", ctypes.c_char * 288),
        ("unreadable", ctypes.c_int32),
        ("reserved", ctypes.c_uint8 * 4),
    ]


class CellEvent(ctypes.Structure):
    _fields_ = [
        ("event", ctypes.c_int32),
        ("sheet", ctypes.c_int32),
        ("sheetName", ctypes.c_char_p),
        ("row", ctypes.c_int32),
        ("column", ctypes.c_int32),
        ("kind", ctypes.c_int32),
        ("formatKind", ctypes.c_int32),
        ("decimals", ctypes.c_int32),
        ("reserved", ctypes.c_int32),
        ("number", ctypes.c_double),
        ("exactNumber", ctypes.c_char_p),
        ("text", ctypes.c_void_p),
        ("textLength", ctypes.c_size_t),
        ("shown", ctypes.c_void_p),
        ("shownLength", ctypes.c_size_t),
    ]


# DocProperties is a row of fixed text slots; only the named ones are read.
DOC_PROPERTIES_SIZE = 26964
PROPERTY_SLOTS = (  # (key, offset, size)
    ("title", 0, 1028),
    ("author", 1028, 1028),
    ("keywords", 2056, 1028),
    ("subject", 3084, 1028),
    ("comments", 4112, 1028),
    ("manager", 5140, 1028),
    ("company", 6168, 1028),
    ("category", 7196, 1028),
    ("creation_date", 8224, 256),
    ("revisions", 8480, 1028),
    ("last_revisor", 9508, 1028),
    ("revisions_count", 10536, 256),
    ("last_printed_date", 10792, 256),
    ("editing_time", 11048, 256),
    ("last_revision_date", 15700, 256),
)

# The layouts are pinned by the C headers; a mismatch here would corrupt memory.
assert ctypes.sizeof(ExtractOptions) == 532
assert ctypes.sizeof(FormatInfo) == 296
assert ctypes.sizeof(CellEvent) == 88
assert CellEvent.number.offset == 40 and CellEvent.shown.offset == 72

CellCallback = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(CellEvent), ctypes.c_void_p)


def _candidate_paths():
    """Where the dispatcher is looked for, in order: the environment, the build tree, the system."""
    given = os.environ.get(LIBRARY_ENVIRONMENT)
    if given:
        path = pathlib.Path(given)
        yield path / LIBRARY_FILE if path.is_dir() else path
        return  # a path that was asked for is never silently replaced by another
    source_root = pathlib.Path(__file__).resolve().parents[2]
    yield source_root / "build" / "lib" / LIBRARY_FILE
    found = ctypes.util.find_library("filtergate")
    if found:
        yield pathlib.Path(found)
    for folder in (os.path.join(sys.prefix, "lib"), "/usr/local/lib", "/usr/local/lib64",
                   "/usr/lib"):
        yield pathlib.Path(folder) / LIBRARY_FILE


def _load():
    tried = []
    for path in _candidate_paths():
        if path.is_absolute() and not path.exists():
            tried.append(str(path))
            continue
        library = ctypes.CDLL(str(path))
        _declare(library)
        library.commbase = ctypes.CDLL(COMMBASE_SONAME)
        library.commbase.FileTakeWriteError.argtypes = []
        library.commbase.FileTakeWriteError.restype = ctypes.c_int
        return library
    raise OSError(
        f"the Sheetmill dispatcher ({LIBRARY_FILE}) was not found; looked at: "
        + ", ".join(tried)
        + f". Set {LIBRARY_ENVIRONMENT} to the folder that holds it."
    )


def _declare(library):
    c_char_p, c_int, c_void_p = ctypes.c_char_p, ctypes.c_int, ctypes.c_void_p
    options = ctypes.POINTER(ExtractOptions)
    signatures = {
        "DetectFormat": [c_char_p, ctypes.POINTER(FormatInfo)],
        "GetText_V4": [c_char_p, c_char_p, options, c_void_p],
        "GetPageText_V4": [c_char_p, c_char_p, options, ctypes.POINTER(c_int), c_void_p],
        "GetProperty_V4": [c_char_p, options, c_void_p],
        "GetCells_V4": [c_char_p, options, c_int, CellCallback, c_void_p],
    }
    for name, arguments in signatures.items():
        function = getattr(library, name)
        function.argtypes = arguments
        function.restype = c_int


_library = None
_library_lock = threading.Lock()


def library():
    """The loaded dispatcher, loaded on first use."""
    global _library
    with _library_lock:
        if _library is None:
            _library = _load()
        return _library


def take_write_error():
    """The errno of the first write of this thread that failed since the last call, or 0.

    A filter may lose a failed write on its way out; asking here keeps a short text from
    passing for a whole one.
    """
    return library().commbase.FileTakeWriteError()


def path_bytes(path):
    return os.fsencode(os.fspath(path))


def make_options(encoding="UTF-8", language="English", flags=FLAG_OUTPUT_FORM_1, budget=0,
                 separator=None):
    options = ExtractOptions()
    options.encodingName = _field_text(encoding, "encoding")
    options.languageName = _field_text(language, "language")
    options.byteOrder = 1
    options.flags = flags
    if budget:
        options.flags |= FLAG_OUTPUT_BUDGET
        options.outputBudget = budget
    if separator is not None:
        options.flags |= FLAG_CUSTOM_SEPARATOR
        options.separator = separator
    return options


def _field_text(value, what):
    encoded = value.encode("utf-8")
    if len(encoded) >= 256 or b"\0" in encoded:
        raise ValueError(f"the {what} name {value!r} is not one the suite knows")
    return encoded


def check(status, path):
    """Raises the suite's error for a failed call."""
    if status != 0:
        raise error_for(status, path)
