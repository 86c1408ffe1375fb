#include "relations/fit_tolerance.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "geometry/text_metrics.h"
#include "host/host_settings.h"

namespace kovren::relations {

namespace {

constexpr size_t kTokenWidth = 255;
constexpr size_t kHeaderWidth = 8;
constexpr int kMaxSearchedSymbols = 200;
constexpr double kRangeSlack = 1e-10;
constexpr const char* kSettingsFile = "CMDDLGLO.INI";
// The file ended among the symbol names (internal).
constexpr int kEndedAmongNames = -2;

char keptName[kFitFileNameSize] = "";

// Copies at most size - 1 bytes of text and the zero.
void CopyCut(char* out, size_t size, const char* text, size_t length) {
    if (out == nullptr || size == 0) return;
    size_t n = length < size - 1 ? length : size - 1;
    if (n > 0) std::memcpy(out, text, n);
    out[n] = '\0';
}

void CopyCut(char* out, size_t size, const char* text) {
    CopyCut(out, size, text == nullptr ? "" : text, text == nullptr ? 0 : std::strlen(text));
}

// The bytes of a fixed field up to its first zero.
template <size_t N>
void FieldText(char (&out)[N + 1], const char (&field)[N]) {
    size_t n = strnlen(field, N);
    std::memcpy(out, field, n);
    out[n] = '\0';
}

// HOMEDIR\SYSDATADIR\name; 0 with an empty path without the settings or
// when it does not fit.
int DataFilePath(const char* name, char* path, size_t size) {
    if (path == nullptr || size == 0) return 0;
    path[0] = '\0';
    char home[MAX_PATH] = "";
    char data[MAX_PATH] = "";
    if (!host::ReadHostSetting("SYSTEM", "HOMEDIR", home, sizeof home) ||
        !host::ReadHostSetting("SYSTEM", "SYSDATADIR", data, sizeof data))
        return 0;
    int n = std::snprintf(path, size, "%s\\%s\\%s", home, data, name);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        path[0] = '\0';
        return 0;
    }
    return 1;
}

// Reads the name the INI file chooses; 0 when the host names no data
// directory (the default is given, but not kept).
int ReadChosenFileName(char* out) {
    CopyCut(out, kFitFileNameSize, kDefaultFitFileName);
    char ini[MAX_PATH];
    if (!DataFilePath(kSettingsFile, ini, sizeof ini)) return 0;
    int number = static_cast<int>(GetPrivateProfileIntA("DIM_FITFILE", "DIM_CURRENT_FITFILENO", 0, ini));
    char key[16];
    std::snprintf(key, sizeof key, "%d", number);
    // Read wide, so that an overlong name is refused rather than cut into
    // the name of another file.
    char value[MAX_PATH];
    GetPrivateProfileStringA("DIM_FITFILE_NAME", key, kDefaultFitFileName, value, sizeof value, ini);
    if (IsPlainFitFileName(value)) CopyCut(out, kFitFileNameSize, value);
    return 1;
}

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Blank-separated tokens of an open file, read as "%Ns" reads them: a token
// longer than the width leaves its rest for the next read.
class TableReader {
public:
    explicit TableReader(HANDLE file) : file_(file) {}

    bool Next(char* token, size_t width) {
        int c;
        while ((c = Peek()) >= 0 && IsBlank(c)) ++pos_;
        if (c < 0) return false;
        size_t n = 0;
        while (n < width && (c = Peek()) >= 0 && !IsBlank(c)) {
            token[n++] = static_cast<char>(c);
            ++pos_;
        }
        token[n] = '\0';
        return true;
    }

    // A token after the header, cut before its comment.
    bool NextField(char (&token)[kTokenWidth + 1]) {
        if (!Next(token, kTokenWidth)) return false;
        if (char* comment = std::strstr(token, "//")) *comment = '\0';
        return true;
    }

    bool Skip(long long count) {
        char token[kTokenWidth + 1];
        for (long long i = 0; i < count; ++i)
            if (!Next(token, kTokenWidth)) return false;
        return true;
    }

private:
    int Peek() {
        if (pos_ == end_ && !Fill()) return -1;
        return static_cast<unsigned char>(buffer_[pos_]);
    }
    bool Fill() {
        DWORD got = 0;
        if (ended_ || !ReadFile(file_, buffer_, sizeof buffer_, &got, nullptr) || got == 0) {
            ended_ = true;
            return false;
        }
        pos_ = 0;
        end_ = got;
        return true;
    }

    HANDLE file_;
    char buffer_[4096];
    DWORD pos_ = 0;
    DWORD end_ = 0;
    bool ended_ = false;
};

// atoi as the C library gives it, without overflow.
int CountOf(const char* token) {
    long value = std::strtol(token, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

struct TableHead {
    int symbols = 0;  // N
    int bounds = 0;   // M
    int position = 0;  // 1-based place of the symbol
};

// The header, N and M, and the walk over the names to the symbol.
int WalkToSymbol(TableReader& in, const char* symbol, TableHead* head) {
    char token[kTokenWidth + 1];
    if (!in.Next(token, kHeaderWidth)) return kFitEarlyEnd;
    if (std::strstr(token, "FitToler") == nullptr) return kFitBadHeader;
    if (!in.NextField(token)) return kFitEarlyEnd;
    head->symbols = CountOf(token);
    if (!in.NextField(token)) return kFitEarlyEnd;
    head->bounds = CountOf(token);
    head->position = 0;
    for (;;) {
        if (head->position >= head->symbols || head->position >= kMaxSearchedSymbols) return kFitNoSymbol;
        if (!in.NextField(token)) return kEndedAmongNames;
        ++head->position;
        if (std::strcmp(token, symbol) == 0) return kFitFound;
    }
}

// A deviation token in micrometres as millimetres and their text; a "*"
// token is no deviation. Refused when the text would not fit its field.
int FormatDeviation(const char* token, double* value, char (&text)[kDeviationTextSize]) {
    if (token[0] == '*') {
        *value = 0.0;
        text[0] = '\0';
        return kFitFound;
    }
    const double d = std::atof(token);
    if (!std::isfinite(d)) return kFitBadDeviation;
    char printed[64];
    int n;
    if (d > 0)
        n = std::snprintf(printed, sizeof printed, "%+7.5lf", d / 1000.0);
    else if (d < 0)
        n = std::snprintf(printed, sizeof printed, "%-7.5lf", d / 1000.0);
    else
        n = std::snprintf(printed, sizeof printed, "% 7.6lf", 0.0);
    if (n < 0 || static_cast<size_t>(n) >= kDeviationTextSize) return kFitBadDeviation;
    *value = std::atof(printed);
    TrimDeviationZeros(printed);
    CopyCut(text, sizeof text, printed);
    return kFitFound;
}

HANDLE OpenTable(const char* path) {
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices in every folder, with
// any extension too: such a name would not open a file of the data directory.
bool IsDeviceName(const char* name) {
    size_t n = std::strcspn(name, ".");
    while (n > 0 && name[n - 1] == ' ') --n;
    char base[5] = "";
    if (n < 3 || n > 4) return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = name[i];
        base[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    base[n] = '\0';
    if (n == 3) return std::strcmp(base, "CON") == 0 || std::strcmp(base, "PRN") == 0 ||
                       std::strcmp(base, "AUX") == 0 || std::strcmp(base, "NUL") == 0;
    return (std::strncmp(base, "COM", 3) == 0 || std::strncmp(base, "LPT", 3) == 0) && base[3] >= '1' &&
           base[3] <= '9';
}

}  // namespace

int IsPlainFitFileName(const char* name) {
    if (name == nullptr) return 0;
    size_t length = strnlen(name, kFitFileNameSize);
    if (length == 0 || length >= kFitFileNameSize) return 0;
    bool dotsOnly = true;
    for (const char* p = name; *p != '\0';) {
        // A trail byte may be any byte: it belongs to its character.
        if (geometry::IsDbcsLeadByte(p) && p[1] != '\0') {
            dotsOnly = false;
            p += 2;
            continue;
        }
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':') return 0;
        if (c != '.') dotsOnly = false;
        ++p;
    }
    return dotsOnly || IsDeviceName(name) ? 0 : 1;
}

void GetFitToleranceFileName(char* name, size_t size) {
    if (keptName[0] == '\0') {
        char chosen[kFitFileNameSize];
        if (!ReadChosenFileName(chosen)) {
            CopyCut(name, size, chosen);  // not kept: the host may name its directory later
            return;
        }
        CopyCut(keptName, sizeof keptName, chosen);
    }
    CopyCut(name, size, keptName);
}

int SetCurrentFitFileName(const char* name) {
    if (!IsPlainFitFileName(name)) return 0;
    CopyCut(keptName, sizeof keptName, name);
    return 1;
}

void ResetFitToleranceFileName() { keptName[0] = '\0'; }

int GetToleranceFilePath(int kind, char* path, size_t size) {
    char name[kFitFileNameSize] = "";
    switch (kind) {
        case kFitTable:
            GetFitToleranceFileName(name, sizeof name);
            break;
        case kUserToleranceTable:
            CopyCut(name, sizeof name, "USERTOL1.DAT");
            break;
        case kAngleToleranceTable:
            CopyCut(name, sizeof name, "ANGLETOL.DAT");
            break;
        default:
            break;
    }
    return DataFilePath(name, path, size);
}

int ParseFitToleranceTable(HANDLE file, FitToleranceQuery* query) {
    if (query == nullptr) return kFitCannotOpen;
    char symbol[kFitSymbolSize + 1];
    FieldText(symbol, query->symbol);
    const double size = query->size;

    TableReader in(file);
    TableHead head;
    int walked = WalkToSymbol(in, symbol, &head);
    if (walked == kEndedAmongNames) return kFitNoSymbol;
    if (walked != kFitFound) return walked;
    if (!in.Skip(static_cast<long long>(head.symbols) - head.position)) return kFitEarlyEnd;

    // The first range (from, to] that holds the size, with a little slack
    // at its upper end.
    char token[kTokenWidth + 1];
    bool inRange = false;
    for (long long k = 0; k < head.bounds && !inRange;) {
        if (!in.NextField(token)) return kFitNoRange;
        const double from = std::atof(token);
        ++k;
        if (!in.NextField(token)) return kFitNoRange;
        const double to = std::atof(token);
        ++k;
        inRange = from < size && size - to < kRangeSlack;
    }
    if (!inRange) return kFitNoRange;

    // The rest of the bounds, the rows before the symbol's and the ranges
    // before the matching one.
    if (!in.Skip(static_cast<long long>(head.position) * head.bounds - 2)) return kFitEarlyEnd;
    char upperToken[kTokenWidth + 1];
    char lowerToken[kTokenWidth + 1];
    if (!in.NextField(upperToken) || !in.NextField(lowerToken)) return kFitEarlyEnd;
    double upper = 0.0, lower = 0.0;
    char upperText[kDeviationTextSize], lowerText[kDeviationTextSize];
    if (FormatDeviation(upperToken, &upper, upperText) != kFitFound ||
        FormatDeviation(lowerToken, &lower, lowerText) != kFitFound)
        return kFitBadDeviation;
    query->upper = upper;
    query->lower = lower;
    std::memcpy(query->upperText, upperText, sizeof upperText);
    std::memcpy(query->lowerText, lowerText, sizeof lowerText);
    return kFitFound;
}

int FindFitSymbol(HANDLE file, const FitToleranceQuery* query) {
    if (query == nullptr) return kFitNoSymbol;
    char symbol[kFitSymbolSize + 1];
    FieldText(symbol, query->symbol);
    TableReader in(file);
    TableHead head;
    int walked = WalkToSymbol(in, symbol, &head);
    return walked == kEndedAmongNames ? kFitEarlyEnd : walked;
}

int LookupFitToleranceFile(FitToleranceQuery* query) {
    if (query == nullptr) return kFitCannotOpen;
    // A path that fills its field without a zero is no path.
    if (strnlen(query->path, kFitTablePathSize) == kFitTablePathSize) return kFitCannotOpen;
    HANDLE file = OpenTable(query->path);
    if (file == INVALID_HANDLE_VALUE) return kFitCannotOpen;
    int result = ParseFitToleranceTable(file, query);
    CloseHandle(file);
    return result;
}

int LookupFitTolerance(double size, const char* symbol, char* upperText, char* lowerText) {
    if (upperText != nullptr) upperText[0] = '\0';
    if (lowerText != nullptr) lowerText[0] = '\0';
    if (symbol == nullptr) return 1;
    FitToleranceQuery query{};
    if (!GetToleranceFilePath(kFitTable, query.path, sizeof query.path)) return 1;
    CopyCut(query.symbol, sizeof query.symbol, symbol);
    query.size = size;
    if (LookupFitToleranceFile(&query) != kFitFound) return 1;
    if (upperText != nullptr) std::memcpy(upperText, query.upperText, sizeof query.upperText);
    if (lowerText != nullptr) std::memcpy(lowerText, query.lowerText, sizeof query.lowerText);
    return 0;
}

int IsFitSymbolInCurrentFile(const char* symbol) {
    if (symbol == nullptr) return 0;
    FitToleranceQuery query{};
    if (!GetToleranceFilePath(kFitTable, query.path, sizeof query.path)) return 0;
    CopyCut(query.symbol, sizeof query.symbol, symbol);
    HANDLE file = OpenTable(query.path);
    if (file == INVALID_HANDLE_VALUE) return 0;
    int result = FindFitSymbol(file, &query);
    CloseHandle(file);
    return result == kFitFound ? 1 : 0;
}

int LookupRecordFitTolerance(ToleranceTextRecord* record) {
    if (record == nullptr || record->fitFlag != 1) return 0;
    char symbol[sizeof record->fitSymbol + 1];
    FieldText(symbol, record->fitSymbol);
    char upper[kDeviationTextSize], lower[kDeviationTextSize];
    if (LookupFitTolerance(record->size, symbol, upper, lower) != 0) return 0;
    CopyCut(record->upperText, sizeof record->upperText, upper);
    CopyCut(record->lowerText, sizeof record->lowerText, lower);
    return 1;
}

void TrimDeviationZeros(char* text) {
    if (text == nullptr || text[0] == '\0') return;
    const bool zero = std::fabs(std::atof(text)) == 0.0;
    const size_t length = std::strlen(text);
    int zeros = 0;
    for (size_t i = length - 1 < 7 ? length - 1 : 7; i >= 1; --i) {
        const char c = text[i];
        if (c == '.') {
            text[i] = '\0';
            return;
        }
        if (c != '0' || zeros >= 2) {
            text[i + 1] = '\0';
            return;
        }
        if (!zero) ++zeros;
    }
}

}  // namespace kovren::relations
