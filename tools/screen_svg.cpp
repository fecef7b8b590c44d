#include "tools/screen_svg.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/cp437.h"
#include "tools/box_glyphs.h"

namespace korvant::tools {
namespace {

// A cell of 10 x 20 units: about the proportions of a terminal's cells.
constexpr double kCellWidth = 10;
constexpr double kCellHeight = 20;
constexpr double kMargin = 12;  // the border colour around the screen
constexpr double kFontSize = 16;
constexpr double kBaseline = 15;  // from the cell's top
// A monospaced glyph is 0.6 of the font size wide: centred in its cell.
constexpr double kGlyphInset = (kCellWidth - 0.6 * kFontSize) / 2;
constexpr double kLine = 1.5;  // width of a drawn line
constexpr double kGap = 2.5;   // half the distance between double lines
constexpr double kCursorHeight = 3;

constexpr std::string_view kDosColours[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

std::string Fill(int colour, std::string_view opacity = {}) {
  std::string attrs = "fill=\"" + std::string(DosColour(colour)) + "\"";
  if (!opacity.empty()) attrs += " fill-opacity=\"" + std::string(opacity) + "\"";
  return attrs;
}

// Filled rectangles gathered into one path per paint, drawn in layer order:
// lines, then the gaps cut into double lines, then the single lines that
// cross those gaps.
class Shapes {
 public:
  enum Layer { kLines, kGaps, kCrossings, kLayers };

  void Rect(Layer layer, const std::string& paint, double x0, double y0, double x1, double y1) {
    if (x1 <= x0 || y1 <= y0) return;
    layers_[layer][paint] +=
        "M" + Num(x0) + " " + Num(y0) + "h" + Num(x1 - x0) + "v" + Num(y1 - y0) + "h" + Num(x0 - x1) + "z";
  }
  void AppendTo(std::string& svg) const {
    for (const auto& layer : layers_)
      for (const auto& [paint, d] : layer) svg += "<path " + paint + " d=\"" + d + "\"/>\n";
  }

 private:
  std::map<std::string, std::string> layers_[kLayers];
};

// One arm of a line-drawing character: from the cell's middle to one edge.
struct ArmSpan {
  Arm arm, opposite, side_a, side_b;  // side_*: the perpendicular arms
  bool vertical;                      // the arm runs up or down
  double centre, edge;                // along the arm
  double across;                      // the middle across the arm
};

// Draws one arm as rectangles; `from` is how far a piece reaches back past
// the middle, away from its edge.
void DrawArm(Shapes& shapes, const ArmSpan& a, int fg, int bg) {
  const double dir = a.edge > a.centre ? 1 : -1;
  auto span = [&](Shapes::Layer layer, const std::string& paint, double from, double lo, double hi) {
    const double start = a.centre - dir * from;
    const double along0 = std::min(start, a.edge), along1 = std::max(start, a.edge);
    if (a.vertical) {
      shapes.Rect(layer, paint, a.across + lo, along0, a.across + hi, along1);
    } else {
      shapes.Rect(layer, paint, along0, a.across + lo, along1, a.across + hi);
    }
  };
  const bool side_double = a.side_a == Arm::kDouble || a.side_b == Arm::kDouble;
  if (a.arm == Arm::kDouble) {
    // A corner or junction of double lines overlaps its neighbour arm so
    // that the outer line turns the corner and the gap opens into it.
    span(Shapes::kLines, Fill(fg), side_double ? kGap + kLine / 2 : 0, -kGap - kLine / 2, kGap + kLine / 2);
    span(Shapes::kGaps, Fill(bg), side_double ? kGap - kLine / 2 : 0, -kGap + kLine / 2, kGap - kLine / 2);
  } else if (a.arm == Arm::kSingle) {
    double from = kLine / 2;  // through the middle, so arms join
    if (side_double && a.opposite != Arm::kSingle) {
      const bool through = a.side_a == Arm::kDouble && a.side_b == Arm::kDouble;
      // Against a double line running through, stop at its near line;
      // at a double corner, reach its far line.
      from = through ? -kGap : kGap + kLine / 2;
    }
    span(Shapes::kCrossings, Fill(fg), from, -kLine / 2, kLine / 2);
  }
}

void DrawBox(Shapes& shapes, const BoxArms& arms, double x0, double y0, int fg, int bg) {
  const double cx = x0 + kCellWidth / 2, cy = y0 + kCellHeight / 2;
  DrawArm(shapes, {arms.up, arms.down, arms.left, arms.right, true, cy, y0, cx}, fg, bg);
  DrawArm(shapes, {arms.down, arms.up, arms.left, arms.right, true, cy, y0 + kCellHeight, cx}, fg, bg);
  DrawArm(shapes, {arms.left, arms.right, arms.up, arms.down, false, cx, x0, cy}, fg, bg);
  DrawArm(shapes, {arms.right, arms.left, arms.up, arms.down, false, cx, x0 + kCellWidth, cy}, fg, bg);
}

// Blocks and shades (176 to 178, 219 to 223) as rectangles; false for others.
bool DrawBlock(Shapes& shapes, uint8_t code, double x0, double y0, int fg) {
  const double x1 = x0 + kCellWidth, y1 = y0 + kCellHeight;
  const double xm = x0 + kCellWidth / 2, ym = y0 + kCellHeight / 2;
  switch (code) {
    case 176:
      shapes.Rect(Shapes::kLines, Fill(fg, "0.25"), x0, y0, x1, y1);
      return true;
    case 177:
      shapes.Rect(Shapes::kLines, Fill(fg, "0.5"), x0, y0, x1, y1);
      return true;
    case 178:
      shapes.Rect(Shapes::kLines, Fill(fg, "0.75"), x0, y0, x1, y1);
      return true;
    case 219:
      shapes.Rect(Shapes::kLines, Fill(fg), x0, y0, x1, y1);
      return true;
    case 220:
      shapes.Rect(Shapes::kLines, Fill(fg), x0, ym, x1, y1);
      return true;
    case 221:
      shapes.Rect(Shapes::kLines, Fill(fg), x0, y0, xm, y1);
      return true;
    case 222:
      shapes.Rect(Shapes::kLines, Fill(fg), xm, y0, x1, y1);
      return true;
    case 223:
      shapes.Rect(Shapes::kLines, Fill(fg), x0, y0, x1, ym);
      return true;
    default:
      return false;
  }
}

void AppendEscaped(std::string& out, char32_t cp) {
  switch (cp) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    default:
      cp437::AppendUtf8(out, cp);
  }
}

double CellX(int col) { return kMargin + (col - 1) * kCellWidth; }
double CellY(int row) { return kMargin + (row - 1) * kCellHeight; }

}  // namespace

std::string_view DosColour(int colour) { return kDosColours[colour & 15]; }

std::string ScreenToSvg(const Screen& screen, std::string_view title) {
  const double width = 2 * kMargin + Screen::kCols * kCellWidth;
  const double height = 2 * kMargin + Screen::kRows * kCellHeight;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width) + "\" height=\"" + Num(height) +
                    "\" viewBox=\"0 0 " + Num(width) + " " + Num(height) +
                    "\" font-family=\"'DejaVu Sans Mono', 'Liberation Mono', monospace\" font-size=\"" +
                    Num(kFontSize) + "\">\n<title>";
  for (unsigned char ch : title) AppendEscaped(svg, ch);
  svg += "</title>\n";
  svg += "<rect width=\"" + Num(width) + "\" height=\"" + Num(height) + "\" " + Fill(screen.Border()) + "/>\n";

  // Backgrounds, one rectangle for each run of a colour within a row.
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols;) {
      const int bg = screen.At(row, col).bg;
      int end = col;
      while (end <= Screen::kCols && screen.At(row, end).bg == bg) ++end;
      svg += "<rect x=\"" + Num(CellX(col)) + "\" y=\"" + Num(CellY(row)) + "\" width=\"" +
             Num((end - col) * kCellWidth) + "\" height=\"" + Num(kCellHeight) + "\" " + Fill(bg) + "/>\n";
      col = end;
    }
  }

  // Glyphs: shapes for lines and blocks, text for the rest. Each character
  // is placed in its own cell (a text element each: not every renderer
  // honours a list of positions), grouped by colour within a row.
  Shapes shapes;
  std::string text;
  for (int row = 1; row <= Screen::kRows; ++row) {
    std::map<int, std::string> by_colour;  // fg -> its text elements
    const std::string y = Num(CellY(row) + kBaseline);
    for (int col = 1; col <= Screen::kCols; ++col) {
      const Cell& cell = screen.At(row, col);
      if (auto arms = BoxArmsOf(cell.ch)) {
        DrawBox(shapes, *arms, CellX(col), CellY(row), cell.fg, cell.bg);
        continue;
      }
      if (DrawBlock(shapes, cell.ch, CellX(col), CellY(row), cell.fg)) continue;
      const char32_t cp = cp437::ToUnicode(cell.ch);
      if (cp == 0 || cp == U' ' || cp == U'\u00A0') continue;
      std::string& out = by_colour[cell.fg];
      out += "<text x=\"" + Num(CellX(col) + kGlyphInset) + "\" y=\"" + y + "\">";
      AppendEscaped(out, cp);
      out += "</text>";
    }
    for (const auto& [fg, elements] : by_colour) text += "<g " + Fill(fg) + ">" + elements + "</g>\n";
  }
  shapes.AppendTo(svg);
  svg += text;

  if (screen.CursorVisible()) {
    const int row = screen.CursorRow(), col = screen.CursorCol();
    svg += "<rect x=\"" + Num(CellX(col)) + "\" y=\"" + Num(CellY(row) + kCellHeight - kCursorHeight) + "\" width=\"" +
           Num(kCellWidth) + "\" height=\"" + Num(kCursorHeight) + "\" " + Fill(screen.At(row, col).fg) + "/>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace korvant::tools
