"""Format detection, the text export and the document properties of one file."""

import codecs
import collections
import ctypes
import os
import tempfile

from . import _binding
from .status import CANT_WRITE, NO_TEXT_FOUND, SheetmillError

Format = collections.namedtuple("Format", "name readable")
Format.__doc__ = "What detection found: the format's name; whether a filter of the suite reads it."


def detect(path):
    """The Lotus format of a file; raises SheetmillError when it is none (CantDetectFile)."""
    info = _binding.FormatInfo()
    status = _binding.library().DetectFormat(_binding.path_bytes(path), ctypes.byref(info))
    _binding.check(status, path)
    return Format(info.formatName.decode("utf-8", "replace"), not info.unreadable)


def text_options(encoding="UTF-8", language="English", separator=",", headings=True,
                 compact=False, quoted=True, budget=0):
    """The extraction options of the text export, as the command line makes them."""
    flags = _binding.FLAG_OUTPUT_FORM_1
    if not headings:
        flags |= _binding.FLAG_NO_HEADINGS
    if compact:
        flags |= _binding.FLAG_COMPACT_ROWS
    if not quoted:
        flags |= _binding.FLAG_UNQUOTED
    return _binding.make_options(encoding, language, flags, budget, _separator_unit(separator))


def _separator_unit(separator):
    if separator == ",":
        return None
    units = separator.encode("utf-16-le")
    if len(separator) != 1 or len(units) != 2:
        raise ValueError(
            f"the separator must be one character of the basic plane, not {separator!r}")
    return int.from_bytes(units, "little")


def write_text(path, target, options, page=None):
    """Writes the text of the file (or of one sheet, from 1) into target.

    Returns the status and the errno of a write that failed on the way (0 when none did): the
    status alone may not tell.
    """
    if page is not None and page < 1:
        raise ValueError(f"sheets are counted from 1, not {page}")
    library = _binding.library()
    source, written = _binding.path_bytes(path), _binding.path_bytes(target)
    _binding.take_write_error()  # forgets a failure of an earlier call on this thread
    if page is None:
        status = library.GetText_V4(source, written, ctypes.byref(options), None)
    else:
        number = ctypes.c_int(page)
        status = library.GetPageText_V4(source, written, ctypes.byref(options),
                                        ctypes.byref(number), None)
    return status, _binding.take_write_error()


def text(path, *, page=None, encoding="UTF-8", language="English", separator=",", headings=True,
         compact=False, quoted=True):
    """The text export of a file, or of one sheet (page, from 1).

    Returns a str decoded from `encoding` when Python knows that encoding by the same name,
    else the bytes as the suite wrote them. A file without any text raises SheetmillError
    with NoTextStringFound.
    """
    options = text_options(encoding, language, separator, headings, compact, quoted)
    with tempfile.TemporaryDirectory(prefix="sheetmill-") as folder:
        target = os.path.join(folder, "text")
        status, write_error = write_text(path, target, options, page)
        _binding.check(CANT_WRITE if write_error else status, path)
        if not os.path.exists(target) or os.path.getsize(target) == 0:
            raise SheetmillError(NO_TEXT_FOUND, path)
        with open(target, "rb") as written:
            content = written.read()
    return _decoded(content, encoding)


def _decoded(content, encoding):
    try:
        codecs.lookup(encoding)
    except LookupError:
        return content
    return content.decode(encoding)


def properties(path, *, language="English"):
    """The document properties of a file: a dict of every named property, "" when not set."""
    record = ctypes.create_string_buffer(_binding.DOC_PROPERTIES_SIZE)
    options = _binding.make_options(language=language)
    status = _binding.library().GetProperty_V4(_binding.path_bytes(path), ctypes.byref(options),
                                               record)
    _binding.check(status, path)
    raw = record.raw
    return {key: _slot_text(raw[offset:offset + size])
            for key, offset, size in _binding.PROPERTY_SLOTS}


def _slot_text(slot):
    return slot.split(b"\0", 1)[0].decode("utf-8", "replace")
