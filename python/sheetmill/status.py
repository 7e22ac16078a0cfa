"""The suite's status codes, their shown names, and the exceptions that carry them."""

# The names exactly as the suite shows them; their spelling is part of the interface.
STATUS_NAMES = {
    11: "SystemError",
    12: "Not enough memory!",
    13: "UserAbort",
    21: "FileNotFound",
    22: "File can't be open!",
    23: "FileCantCreate",
    24: "File can't be written!",
    25: "File can't be read!",
    26: "FileCantDelete",
    27: "FilePathTooLong",
    1001: "DllLoadFailed",
    1002: "DllFuncCantFound",
    1003: "CantInitialize",
    2001: "CantDetectFile",
    2002: "NotSuppoted",
    2003: "TimeOut",
    2004: "LanguageNotSupported",
    3000: "Other error!",
    3001: "Encrypted",
    3002: "Invalid Lotus file!",
    3003: "NoTextStringFound",
    3004: "StoppedByOle",
    3005: "FileLengthOver",
    3006: "MaxLoopCounts",
    3007: "CompressDateUncompress",
    4000: "OleCantDetectFile",
    4001: "OleNotSuppoted",
    4002: "OleProtectedBypassWord",
    4003: "OleInvalidFile",
    4004: "OleNoTextStringFound",
    4005: "OleOutOfLimit",
    4006: "InsertFileOutOfLimit",
    4007: "InsertFileNotSuppoted",
    4008: "InsertFileNoTextStringFound",
    5000: "ProtectedByPassWordPDF",
    5001: "Lotus files password mistake",
    5002: "PWDfileNotSuppoted",
    5003: "Encrypted(owner)",
    6000: "CompressedFileCantDetect",
    6001: "CompressedFileNotSuppoted",
    6002: "CompressedFileNoTextStringFound",
    6003: "CompressedFileInvalidfile",
    6004: "CompressedFileByPassWord",
    6005: "CompressedFileOutOfLimit",
    6006: "StoppedByCompressedFile",
}

USER_ABORT = 13
CANT_WRITE = 24
ENCRYPTED = 3001
NO_TEXT_FOUND = 3003
OUTPUT_BUDGET_REACHED = 3005


def status_name(status):
    """The shown name of a status code; the number itself for a code outside the table."""
    return STATUS_NAMES.get(status, str(status))


class SheetmillError(Exception):
    """A call into the suite failed: `status` is the suite's code, `status_name` its name."""

    def __init__(self, status, path=None):
        self.status = status
        self.status_name = status_name(status)
        self.path = None if path is None else str(path)
        where = f"{self.path}: " if self.path else ""
        super().__init__(f"{where}{self.status_name} (status {status})")

    def __reduce__(self):  # so that it crosses from a worker process intact
        return (type(self), (self.status, self.path))


class ProtectedFileError(SheetmillError):
    """The file is protected with a password, which the suite does not open."""


def error_for(status, path=None):
    """The exception for a failed call: the protected-file kind where it applies."""
    kind = ProtectedFileError if status == ENCRYPTED else SheetmillError
    return kind(status, path)
