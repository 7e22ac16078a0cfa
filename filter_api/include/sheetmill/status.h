// Status codes shared by the filters, the dispatcher and the application, with the names the
// application shows for them. 0 is success; every export reports through these codes.
#pragma once

#include <array>
#include <string_view>

namespace sheetmill {

// The enumerators are unscoped with a fixed underlying type of int, so they convert implicitly to
// the plain int that the filter exports return and that StatusName stores. The numbers are written
// out with gaps between the groups, so inserting an enumerator shifts no existing code. Each
// non-zero enumerator has one entry in kStatusNames; a code added here without an entry there
// compiles but yields an empty text from StatusText.
enum Status : int {
  // Zero has no entry in kStatusNames, so StatusText gives an empty view for success, the same
  // answer as for an unknown code. Callers must test the code itself, not the text, to tell the
  // two apart.
  kStatusOk = 0,
  kStatusSystemError = 11,
  kStatusNoMemory = 12,
  kStatusUserAbort = 13,
  kStatusFileNotFound = 21,
  kStatusSourceCantOpen = 22,
  kStatusTargetCantCreate = 23,
  kStatusCantWrite = 24,
  kStatusCantRead = 25,
  kStatusCantDelete = 26,
  kStatusPathTooLong = 27,
  kStatusDllLoadFailed = 1001,
  kStatusDllFuncNotFound = 1002,
  kStatusCantInitialize = 1003,
  kStatusCantDetectFile = 2001,
  kStatusNotSupported = 2002,
  kStatusTimeOut = 2003,
  kStatusLanguageNotSupported = 2004,
  kStatusOtherError = 3000,
  kStatusEncrypted = 3001,
  kStatusInvalidLotusFile = 3002,
  kStatusNoTextFound = 3003,
  kStatusStoppedByOle = 3004,
  // The shown name need not resemble the enumerator: 3005 is displayed as "FileLengthOver". Search
  // the table by code when tracing a message back to its status.
  kStatusOutputBudgetReached = 3005,
  kStatusMaxLoopCount = 3006,
  kStatusCompressDate = 3007,
  kStatusOleCantDetectFile = 4000,
  kStatusOleNotSupported = 4001,
  kStatusOleProtected = 4002,
  kStatusOleInvalidFile = 4003,
  kStatusOleNoTextFound = 4004,
  kStatusOleOutOfLimit = 4005,
  kStatusInsertFileOutOfLimit = 4006,
  kStatusInsertFileNotSupported = 4007,
  kStatusInsertFileNoTextFound = 4008,
  kStatusProtectedPdf = 5000,
  kStatusWrongPassword = 5001,
  kStatusPasswordFileNotSupported = 5002,
  kStatusEncryptedOwner = 5003,
  kStatusCompressedCantDetect = 6000,
  kStatusCompressedNotSupported = 6001,
  kStatusCompressedNoTextFound = 6002,
  kStatusCompressedInvalidFile = 6003,
  kStatusCompressedPassword = 6004,
  kStatusCompressedOutOfLimit = 6005,
  kStatusStoppedByCompressed = 6006,
};

// One row of the table that StatusText searches. The code is an int rather than a Status so that
// it compares directly with whatever number an export returned. The name views a string literal,
// which lives as long as the program, so rows can be copied freely and own nothing.
struct StatusName {
  int code;
  std::string_view name;
};

// The names exactly as the application shows them (their spelling is part of the interface).
inline constexpr std::array kStatusNames = {
    StatusName{kStatusSystemError, "SystemError"},
    StatusName{kStatusNoMemory, "Not enough memory!"},
    StatusName{kStatusUserAbort, "UserAbort"},
    StatusName{kStatusFileNotFound, "FileNotFound"},
    StatusName{kStatusSourceCantOpen, "File can't be open!"},
    StatusName{kStatusTargetCantCreate, "FileCantCreate"},
    StatusName{kStatusCantWrite, "File can't be written!"},
    StatusName{kStatusCantRead, "File can't be read!"},
    StatusName{kStatusCantDelete, "FileCantDelete"},
    StatusName{kStatusPathTooLong, "FilePathTooLong"},
    StatusName{kStatusDllLoadFailed, "DllLoadFailed"},
    StatusName{kStatusDllFuncNotFound, "DllFuncCantFound"},
    StatusName{kStatusCantInitialize, "CantInitialize"},
    StatusName{kStatusCantDetectFile, "CantDetectFile"},
    StatusName{kStatusNotSupported, "NotSuppoted"},
    StatusName{kStatusTimeOut, "TimeOut"},
    StatusName{kStatusLanguageNotSupported, "LanguageNotSupported"},
    StatusName{kStatusOtherError, "Other error!"},
    StatusName{kStatusEncrypted, "Encrypted"},
    StatusName{kStatusInvalidLotusFile, "Invalid Lotus file!"},
    StatusName{kStatusNoTextFound, "NoTextStringFound"},
    StatusName{kStatusStoppedByOle, "StoppedByOle"},
    StatusName{kStatusOutputBudgetReached, "FileLengthOver"},
    StatusName{kStatusMaxLoopCount, "MaxLoopCounts"},
    StatusName{kStatusCompressDate, "CompressDateUncompress"},
    StatusName{kStatusOleCantDetectFile, "OleCantDetectFile"},
    StatusName{kStatusOleNotSupported, "OleNotSuppoted"},
    StatusName{kStatusOleProtected, "OleProtectedBypassWord"},
    StatusName{kStatusOleInvalidFile, "OleInvalidFile"},
    StatusName{kStatusOleNoTextFound, "OleNoTextStringFound"},
    StatusName{kStatusOleOutOfLimit, "OleOutOfLimit"},
    StatusName{kStatusInsertFileOutOfLimit, "InsertFileOutOfLimit"},
    StatusName{kStatusInsertFileNotSupported, "InsertFileNotSuppoted"},
    StatusName{kStatusInsertFileNoTextFound, "InsertFileNoTextStringFound"},
    StatusName{kStatusProtectedPdf, "ProtectedByPassWordPDF"},
    StatusName{kStatusWrongPassword, "Lotus files password mistake"},
    StatusName{kStatusPasswordFileNotSupported, "PWDfileNotSuppoted"},
    StatusName{kStatusEncryptedOwner, "Encrypted(owner)"},
    StatusName{kStatusCompressedCantDetect, "CompressedFileCantDetect"},
    StatusName{kStatusCompressedNotSupported, "CompressedFileNotSuppoted"},
    StatusName{kStatusCompressedNoTextFound, "CompressedFileNoTextStringFound"},
    StatusName{kStatusCompressedInvalidFile, "CompressedFileInvalidfile"},
    StatusName{kStatusCompressedPassword, "CompressedFileByPassWord"},
    StatusName{kStatusCompressedOutOfLimit, "CompressedFileOutOfLimit"},
    StatusName{kStatusStoppedByCompressed, "StoppedByCompressedFile"},
};

// The shown name of a status, or an empty view for 0 and for codes outside the table.
constexpr std::string_view StatusText(int code) {
  // A linear search in table order, where the first matching row wins; a duplicated code would
  // therefore hide its later row. Order does not matter otherwise, and since the function is
  // constexpr it can also run at compile time.
  for (const auto& entry : kStatusNames) {
    // For example, 3001 passes over the rows before it and returns "Encrypted". The view points
    // into static storage, so the caller may keep it.
    if (entry.code == code) return entry.name;
  }
  // Reached for 0 and for unlisted numbers such as 14. The view's data() is null here, so check
  // empty() before passing it to anything that expects a C string.
  return {};
}

}  // namespace sheetmill
