// Small text helpers shared by the stand-ins.
#pragma once

#include <string>

namespace standin {

// ASCII upper case; Windows compares class, module, section and key names
// without case.
std::string UpperAscii(const std::string& text);

// A Windows path in one spelling: forward slashes, upper case, for lookups.
std::string PathKey(const std::string& path);

// The file name behind the last slash or backslash.
std::string FileNamePart(const std::string& path);

void ResetWindows();
void ResetModules();
void ResetMessages();

}  // namespace standin
