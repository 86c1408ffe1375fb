#include "platform/text.h"

#include "platform/standin.h"

namespace standin {

std::string UpperAscii(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string PathKey(const std::string& path) {
    std::string out = UpperAscii(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string FileNamePart(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    // The cut itself is skipped, so a path ending in a slash gives an empty name.
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

void Reset() {
    ResetWindows();
    ResetModules();
    ResetMessages();
}

}  // namespace standin
