"""Sheetmill for Python: text, cell values and document properties of Lotus 1-2-3 files.

The package calls the suite's dispatcher (libfiltergate.so) through ctypes. It looks for the
library in the folder (or at the file) named by SHEETMILL_LIBRARY_PATH, then in the build tree
beside this package (build/lib), then among the system's libraries.

Every call releases the GIL while the suite works, so threads convert files in parallel.
"""

from .cell_export import Cell, cells, each_cell
from .extraction import Format, detect, properties, text
from .status import STATUS_NAMES, ProtectedFileError, SheetmillError, status_name


def to_pandas(path, *, values="shown", language="English"):
    """A dict of sheet name to pandas DataFrame; see sheetmill.frames.to_pandas."""
    from .frames import to_pandas as frames_to_pandas

    return frames_to_pandas(path, values=values, language=language)


__all__ = [
    "Cell", "Format", "ProtectedFileError", "STATUS_NAMES", "SheetmillError", "cells", "detect",
    "each_cell", "properties", "status_name", "text", "to_pandas",
]
