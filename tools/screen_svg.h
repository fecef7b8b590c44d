// The 80 x 25 screen as an SVG picture, one cell per character: each cell's
// background, its code page 437 glyph in its foreground colour (the 16 DOS
// colours), the border colour around the screen and the cursor. Line-drawing
// and block characters are drawn as shapes so that the form's boxes join
// whatever font the viewer has; every other glyph is text.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen.h"

namespace korvant::tools {

// `title` becomes the picture's <title> (its accessible name).
std::string ScreenToSvg(const Screen& screen, std::string_view title);

// "#RRGGBB" of a DOS colour 0 to 15.
std::string_view DosColour(int colour);

}  // namespace korvant::tools
