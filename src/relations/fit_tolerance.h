// Fit-tolerance tables: the "FitToler" table files of the host data
// directory that turn a fit symbol and a nominal size into deviations, the
// choice of the current table through "CMDDLGLO.INI", and the deviation
// texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

namespace kovren::relations {

constexpr size_t kFitTablePathSize = 260;
constexpr size_t kFitSymbolSize = 10;
constexpr size_t kDeviationTextSize = 10;
// A table file name: at most 15 characters and the zero.
constexpr size_t kFitFileNameSize = 16;
constexpr const char* kDefaultFitFileName = "TolerDim.dat";

// Table kinds of GetToleranceFilePath.
constexpr int kFitTable = 1;
constexpr int kUserToleranceTable = 2;
constexpr int kAngleToleranceTable = 3;

// Results of the table readers.
constexpr int kFitFound = 0;
constexpr int kFitEarlyEnd = -1;
constexpr int kFitCannotOpen = 1;
constexpr int kFitBadHeader = 2;
constexpr int kFitNoSymbol = 3;
constexpr int kFitNoRange = 4;
// A deviation whose text would not fit its 10 bytes (100 mm or more, or not
// a finite number): the table is not used.
constexpr int kFitBadDeviation = 5;

#pragma pack(push, 1)
// What a lookup is asked and answers; the tolerance dialog library uses it
// as it is.
struct FitToleranceQuery {
    char path[kFitTablePathSize];
    char symbol[kFitSymbolSize];
    double size;   // nominal size, mm
    double upper;  // mm
    double lower;  // mm
    char upperText[kDeviationTextSize];
    char lowerText[kDeviationTextSize];
};

// The tolerance of one value text, as the commands that attach tolerance
// texts to existing dimensions describe it.
struct ToleranceTextRecord {
    int16_t mode;          // 0 add, 1 the old tolerance texts were removed before
    int16_t fitFlag;       // 1 a fit symbol is given, 2 deviations only, 0 nothing
    int32_t centring;      // 1 the value text stays centred on its dimension line
    int32_t plusMinusMerge;
    double size;           // nominal size, mm
    char fitSymbol[10];
    char upperText[16];
    char lowerText[16];
};
#pragma pack(pop)

static_assert(sizeof(FitToleranceQuery) == 314);
static_assert(offsetof(FitToleranceQuery, symbol) == 260);
static_assert(offsetof(FitToleranceQuery, size) == 270);
static_assert(offsetof(FitToleranceQuery, upper) == 278);
static_assert(offsetof(FitToleranceQuery, lower) == 286);
static_assert(offsetof(FitToleranceQuery, upperText) == 294);
static_assert(offsetof(FitToleranceQuery, lowerText) == 304);
static_assert(sizeof(ToleranceTextRecord) == 62);
static_assert(offsetof(ToleranceTextRecord, fitFlag) == 2);
static_assert(offsetof(ToleranceTextRecord, centring) == 4);
static_assert(offsetof(ToleranceTextRecord, plusMinusMerge) == 8);
static_assert(offsetof(ToleranceTextRecord, size) == 12);
static_assert(offsetof(ToleranceTextRecord, fitSymbol) == 20);
static_assert(offsetof(ToleranceTextRecord, upperText) == 30);
static_assert(offsetof(ToleranceTextRecord, lowerText) == 46);

// A name that stays inside the data directory: not empty, at most 15
// characters, no folder separator or drive colon outside a double-byte
// character, no control character, not made of dots alone, and no device
// name (CON, NUL, COM1, ... with or without an extension).
int IsPlainFitFileName(const char* name);

// The current table file name, read from "CMDDLGLO.INI" the first time (a
// name there that is not plain gives the default); cut to size - 1 bytes.
void GetFitToleranceFileName(char* name, size_t size);
// Replaces the kept name: 1, or 0 with the name kept as it was when the new
// one is not plain.
int SetCurrentFitFileName(const char* name);
// Forgets the kept name, so that the next use reads the INI file again.
void ResetFitToleranceFileName();

// HOMEDIR\SYSDATADIR\ and the file of the kind (1 the current table, 2
// "USERTOL1.DAT", 3 "ANGLETOL.DAT"; any other kind the folder alone). 1, or
// 0 with an empty path when the host names no data directory or the path
// does not fit.
int GetToleranceFilePath(int kind, char* path, size_t size);

// Readers of an open table file and of the query's file.
int ParseFitToleranceTable(HANDLE file, FitToleranceQuery* query);
int FindFitSymbol(HANDLE file, const FitToleranceQuery* query);
int LookupFitToleranceFile(FitToleranceQuery* query);

// The current table: 0 found, 1 not found (both texts empty). Each text
// takes at least kDeviationTextSize bytes.
int LookupFitTolerance(double size, const char* symbol, char* upperText, char* lowerText);
int IsFitSymbolInCurrentFile(const char* symbol);
int LookupRecordFitTolerance(ToleranceTextRecord* record);

// Shortens a printed deviation: "+0.02500" becomes "+0.025", " 0.000000" " 0".
void TrimDeviationZeros(char* text);

}  // namespace kovren::relations
