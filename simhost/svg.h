// Pictures of a drawing as SVG.
//
// Every shape carries a class naming what it shows ("line", "point",
// "circle", "arc", "ellipse", "elliptic-arc", "spline", "text",
// "boxed-data", "terminator"), so a picture can be checked by counting.
// Drawing coordinates go into the picture unchanged except that y is turned
// to point down; lengths on paper (line widths, dashes, terminators, points)
// are multiplied by the drawing scale.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/element_records.h"

namespace simhost {

struct SvgStyle {
    double scale = 1.0;  // drawing units per millimetre on paper
    // 0x00BBGGRR of a colour number; false when the number has none.
    std::function<bool(uint16_t colour, uint32_t& bgr)> colour;
    // Millimetres on paper; false when the number has none.
    std::function<bool(uint8_t lineWidth, double& mm)> lineWidth;
    // Dash and gap lengths in millimetres on paper; empty for a solid line.
    std::function<std::vector<double>(uint8_t lineType)> dashes;
};

// The records in the order given; hidden records and types that have no
// picture are left out. The records' pointers (a text's string, a spline's
// arrays) must be readable.
// The preview records, if any, are drawn last, in a group of class "preview".
std::string RenderSvg(const std::vector<const kovren::host::ElementRecord*>& elements, const SvgStyle& style,
                      const std::vector<const kovren::host::ElementRecord*>& preview = {});

// The running host's drawing with the host's colour, line-type and
// line-width tables and drawing scale, and the last preview over it.
std::string RenderDrawingSvg();
bool WriteDrawingSvg(const std::string& path, std::string& error);

}  // namespace simhost
