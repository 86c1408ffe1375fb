// Drawing files: the simulated host's drawing as JSON.
//
// A file holds the drawing-level state (name, drawing scale, layers, the
// drawing's named data) and every permanent element in drawing order, with
// its header, attributes, geometry, the separately held parts (a text's
// string, a spline's arrays, a boxed-data element's blocks), its group
// members and its named data. Temporary records are not saved.
//
// Saving writes one canonical form; loading a saved file and saving again
// gives the same bytes. Loading checks the whole file before anything goes
// into the drawing, and a failure leaves the drawing as it was.
#pragma once

#include <cstdint>
#include <string>

namespace simhost {

struct DrawingError {
    std::string place;  // JSON path such as "elements[3].radius"; empty for the whole file
    std::string message;
    std::string Text() const { return place.empty() ? message : place + ": " + message; }
};

// Checks a drawing file's text without touching the host; gives its drawing
// scale, which a host should start with so that what it holds at that scale
// agrees with the drawing.
bool CheckDrawingText(const std::string& text, DrawingError& error, double* scale = nullptr);

// Loads into the running host's drawing, which must hold no element yet.
// File element ids become the model's ids (1, 2, ... in file order).
bool LoadDrawingText(const std::string& text, DrawingError& error);
bool LoadDrawingFile(const std::string& path, DrawingError& error);

// The running host's drawing in the canonical form. Elements are numbered by
// their place in the drawing order, so ids may differ from the model's.
std::string SaveDrawingText();
bool SaveDrawingFile(const std::string& path, std::string& error);

// Shift-JIS text as UTF-8 that converts back to the same bytes: every
// character that converts both ways through code page 932 is written as
// itself; any other byte b is written as the private-use character U+F700 + b
// (code page 932 maps nothing there).
std::string SjisToUtf8(const std::string& sjis);
// The way back; false when the text holds a character that code page 932
// cannot hold (and is no U+F7xx byte).
bool Utf8ToSjis(const std::string& utf8, std::string& sjis);
// One code point as UTF-8.
void AppendUtf8(uint32_t code, std::string& out);

// Writes a whole file; false with the reason when it cannot.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace simhost
