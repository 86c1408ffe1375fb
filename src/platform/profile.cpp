// INI profile files. Windows paths are mapped onto the machine's folders:
// with a root folder set, "X:\A\B.INI" is <root>/X/A/B.INI; without one,
// drive C is the machine's own "/" and there is no other drive. A rooted path
// without a drive is on drive C, and a bare name lies in C:\WINDOWS, where
// Windows looks for it. Each folder and file name is matched without case
// against what exists; ".." never climbs above the drive.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/standin.h"
#include "platform/text.h"
#include "platform/win32.h"

namespace fs = std::filesystem;

namespace {

std::string& Root() {
    static std::string root;
    return root;
}

bool SameName(const std::string& a, const std::string& b) { return standin::UpperAscii(a) == standin::UpperAscii(b); }

// The existing entry of the folder with this name in any case, or the name.
std::string ResolveEntry(const fs::path& folder, const std::string& name) {
    std::error_code error;
    if (fs::exists(folder / name, error)) return name;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (SameName(entry, name)) return entry;
    }
    return name;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// One file as its lines, and where its sections and keys are.
struct Line {
    std::string text;
    enum Kind { Other, Section, Key } kind = Other;
    std::string name;   // section or key name
    std::string value;  // of a key, trimmed and unquoted
};

std::vector<Line> ParseLines(const std::string& content) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        Line line;
        line.text = content.substr(start, end - start);
        if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
        std::string trimmed = Trim(line.text);
        if (!trimmed.empty() && trimmed[0] == '[') {
            size_t close = trimmed.find(']');
            line.kind = Line::Section;
            line.name = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        } else if (!trimmed.empty() && trimmed[0] != ';') {
            size_t equals = trimmed.find('=');
            if (equals != std::string::npos) {
                line.kind = Line::Key;
                line.name = Trim(trimmed.substr(0, equals));
                line.value = Trim(trimmed.substr(equals + 1));
                size_t n = line.value.size();
                if (n >= 2 && (line.value[0] == '"' || line.value[0] == '\'') && line.value[n - 1] == line.value[0])
                    line.value = line.value.substr(1, n - 2);
            }
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool ReadLines(const std::string& path, std::vector<Line>& lines) {
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    lines = ParseLines(content.str());
    return true;
}

bool WriteLines(const std::string& path, const std::vector<Line>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const Line& line : lines) out << line.text << "\r\n";
    return static_cast<bool>(out);
}

// Copies text into the caller's buffer under the value rules: cut to
// size - 1 bytes, the length copied as the answer.
DWORD CopyValue(const std::string& text, LPSTR buffer, DWORD size) {
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<DWORD>(n);
}

// Names one after another, each with its zero and a closing zero; cut as
// Windows does, the answer then being size - 2.
DWORD CopyNames(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
    if (size < 2) {
        buffer[0] = 0;
        return 0;
    }
    DWORD used = 0;
    for (const std::string& name : names) {
        if (used + name.size() + 1 > size - 1) {
            // After a name that filled the buffer but for its last byte,
            // that byte is the closing zero.
            DWORD room = used + 2 <= size ? size - 2 - used : 0;
            std::memcpy(buffer + used, name.data(), room);
            buffer[size - 2] = 0;
            buffer[size - 1] = 0;
            return size - 2;
        }
        std::memcpy(buffer + used, name.data(), name.size());
        used += static_cast<DWORD>(name.size());
        buffer[used++] = 0;
    }
    buffer[used] = 0;
    if (used == 0 && size > 1) buffer[1] = 0;
    return used;
}

void AddUnique(std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (SameName(n, name)) return;
    names.push_back(name);
}

// The index of the first key line of that name in a section of that name.
bool FindKey(const std::vector<Line>& lines, const char* section, const char* key, size_t& index) {
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == Line::Section) {
            inSection = SameName(lines[i].name, section);
        } else if (inSection && lines[i].kind == Line::Key && SameName(lines[i].name, key)) {
            index = i;
            return true;
        }
    }
    return false;
}

}  // namespace

namespace standin {

void SetProfileRoot(const std::string& folder) { Root() = folder; }

const std::string& ProfileRoot() { return Root(); }

std::string MapProfilePath(const std::string& windowsPath) {
    if (windowsPath.empty()) return {};
    std::string drive = "C";
    std::string rest = windowsPath;
    std::vector<std::string> parts;
    if (rest.size() >= 2 && rest[1] == ':' &&
        ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
        drive = UpperAscii(rest.substr(0, 1));
        rest = rest.substr(2);
    } else if (rest.size() >= 2 && (rest[0] == '\\' || rest[0] == '/') && (rest[1] == '\\' || rest[1] == '/')) {
        return {};  // network shares are not part of the machine
    } else if (rest[0] != '\\' && rest[0] != '/') {
        parts.push_back("WINDOWS");
    }
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find_first_of("\\/", start);
        if (end == std::string::npos) end = rest.size();
        std::string part = rest.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty()) return {};
    fs::path path;
    if (!Root().empty())
        path = fs::path(Root()) / ResolveEntry(Root(), drive);
    else if (drive == "C")
        path = "/";
    else
        return {};
    for (const std::string& part : parts) path /= ResolveEntry(path, part);
    return path.string();
}

}  // namespace standin

extern "C" {

DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, DWORD size,
                                      LPCSTR fileName) {
    if (buffer == nullptr || size == 0) return 0;
    std::vector<Line> lines;
    bool read = fileName != nullptr && ReadLines(standin::MapProfilePath(fileName), lines);
    if (section == nullptr || key == nullptr) {
        std::vector<std::string> names;
        bool inSection = false;
        for (const Line& line : lines) {
            if (line.kind == Line::Section) {
                inSection = section != nullptr && SameName(line.name, section);
                if (section == nullptr) AddUnique(names, line.name);
            } else if (inSection && line.kind == Line::Key) {
                AddUnique(names, line.name);
            }
        }
        return CopyNames(names, buffer, size);
    }
    size_t index = 0;
    if (read && FindKey(lines, section, key, index)) return CopyValue(lines[index].value, buffer, size);
    std::string text = fallback == nullptr ? "" : fallback;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return CopyValue(text, buffer, size);
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT fallback, LPCSTR fileName) {
    char text[32];
    if (section == nullptr || key == nullptr) return static_cast<UINT>(fallback);
    if (GetPrivateProfileStringA(section, key, "", text, sizeof text, fileName) == 0) return static_cast<UINT>(fallback);
    const char* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    UINT value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<UINT>(*p - '0');
    return negative ? 0u - value : value;
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (section == nullptr || fileName == nullptr) return FALSE;
    std::string path = standin::MapProfilePath(fileName);
    if (path.empty()) return FALSE;
    std::error_code error;
    fs::path folder = fs::path(path).parent_path();
    if (!fs::is_directory(folder, error)) return FALSE;
    std::vector<Line> lines;
    bool existed = ReadLines(path, lines);
    if (key == nullptr || value == nullptr) {
        // Removing: the whole section without a key, the key without a value.
        if (!existed) return TRUE;
        std::vector<Line> kept;
        bool inSection = false;
        for (const Line& line : lines) {
            if (line.kind == Line::Section) inSection = SameName(line.name, section);
            bool drop = inSection && (key == nullptr || (line.kind == Line::Key && SameName(line.name, key)));
            if (!drop) kept.push_back(line);
        }
        return WriteLines(path, kept) ? TRUE : FALSE;
    }
    Line entry;
    entry.kind = Line::Key;
    entry.name = key;
    entry.value = value;
    entry.text = std::string(key) + "=" + value;
    size_t index = 0;
    if (FindKey(lines, section, key, index)) {
        entry.name = lines[index].name;  // the file keeps its spelling of the key
        entry.text = entry.name + "=" + value;
        lines[index] = entry;
        return WriteLines(path, lines) ? TRUE : FALSE;
    }
    // A new key goes after the last key of the first section of that name.
    size_t insertAt = lines.size();
    bool found = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Line::Section || !SameName(lines[i].name, section)) continue;
        found = true;
        insertAt = i + 1;
        for (size_t j = i + 1; j < lines.size() && lines[j].kind != Line::Section; ++j)
            if (!Trim(lines[j].text).empty()) insertAt = j + 1;
        break;
    }
    if (!found) {
        if (!lines.empty() && !Trim(lines.back().text).empty()) lines.push_back(Line{});
        Line header;
        header.kind = Line::Section;
        header.name = section;
        header.text = "[" + std::string(section) + "]";
        lines.push_back(header);
        insertAt = lines.size();
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
    return WriteLines(path, lines) ? TRUE : FALSE;
}

// Milliseconds since the platform started: the library's stopwatch.
DWORD WINAPI GetTickCount(void) {
    static const auto start = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // extern "C"
