#!/usr/bin/env python3
"""Writes the text the WKS/WK1 filter gives for each file named (UTF-8, default flags) to stdout.

Usage: scripts/wk1-text.py [--lib build/lib/libtallyleaf.so] FILE...
"""
import ctypes
import os
import sys
import tempfile


class ExtractOptions(ctypes.Structure):
    _fields_ = [("encodingName", ctypes.c_char * 256), ("languageName", ctypes.c_char * 256),
                ("byteOrder", ctypes.c_uint32), ("flags", ctypes.c_uint32),
                ("appFlags", ctypes.c_uint32), ("outputBudget", ctypes.c_uint32),
                ("separator", ctypes.c_uint16), ("reserved", ctypes.c_uint8 * 2)]


class LocaleInfo(ctypes.Structure):
    _fields_ = [("reserved", ctypes.c_uint32), ("localeCode", ctypes.c_uint16),
                ("padding", ctypes.c_uint16)]


def filter_text(library, path, flags=0x08):
    options = ExtractOptions(encodingName=b"UTF-8", flags=flags)
    locale = LocaleInfo(localeCode=1000)
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, "out.txt")
        status = library.GetTextWithErrCallback(path.encode(), target.encode(),
                                                ctypes.byref(options), ctypes.byref(locale), None)
        text = open(target, "rb").read().decode("utf-8") if os.path.exists(target) else ""
    return status, text


def main(arguments):
    library_path = "build/lib/libtallyleaf.so"
    if arguments[:1] == ["--lib"]:
        library_path, arguments = arguments[1], arguments[2:]
    library = ctypes.CDLL(os.path.abspath(library_path))
    for path in arguments:
        status, text = filter_text(library, path)
        print(f"== {path}: status {status}")
        print(text)


if __name__ == "__main__":
    main(sys.argv[1:])
