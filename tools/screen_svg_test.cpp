// The picture of a screen: backgrounds, text placed cell by cell, the DOS
// colours, escaping, the cursor, and line-drawing characters as shapes.
#include "tools/screen_svg.h"

#include <gtest/gtest.h>

#include "tools/box_glyphs.h"

namespace korvant::tools {
namespace {

bool Has(const std::string& svg, const std::string& part) { return svg.find(part) != std::string::npos; }

TEST(ScreenSvg, TextSitsInItsCellsInItsColourOverItsBackground) {
  Screen screen;
  screen.SetColours(14, 1);
  screen.Locate(1, 1);
  screen.Write("A<&>");
  screen.SetCursorVisible(false);
  const std::string svg = ScreenToSvg(screen, "a & b");
  EXPECT_TRUE(Has(svg, "<title>a &amp; b</title>")) << svg;
  // Four yellow characters in cells 1 to 4 (10 units wide, a 9.6-unit glyph
  // centred, after a 12-unit border), on the first row's baseline.
  EXPECT_TRUE(Has(svg,
                  "<g fill=\"#FFFF55\"><text x=\"12.2\" y=\"27\">A</text><text x=\"22.2\" y=\"27\">&lt;</text>"
                  "<text x=\"32.2\" y=\"27\">&amp;</text><text x=\"42.2\" y=\"27\">&gt;</text></g>"))
      << svg;
  // Blue behind them, black behind the rest of the row.
  EXPECT_TRUE(Has(svg, "<rect x=\"12\" y=\"12\" width=\"40\" height=\"20\" fill=\"#0000AA\"/>")) << svg;
  EXPECT_TRUE(Has(svg, "<rect x=\"52\" y=\"12\" width=\"760\" height=\"20\" fill=\"#000000\"/>")) << svg;
  EXPECT_FALSE(Has(svg, "height=\"3\"")) << "no cursor when it is hidden";
}

TEST(ScreenSvg, BorderCursorAndCodePage437Glyphs) {
  Screen screen;
  screen.SetBorder(4);
  screen.SetColours(15, 0);
  screen.Locate(25, 80);
  screen.Write(std::string("\x81\x01", 2));  // the second wraps: the screen scrolls
  screen.Locate(3, 2);
  screen.Write(std::string("\x9c", 1));
  const std::string svg = ScreenToSvg(screen, "t");
  EXPECT_TRUE(Has(svg, "<rect width=\"824\" height=\"524\" fill=\"#AA0000\"/>")) << svg;
  EXPECT_TRUE(Has(svg, "<g fill=\"#FFFFFF\"><text x=\"22.2\" y=\"67\">£</text></g>")) << svg;
  // Scrolled up one row: ü ends row 24, ☺ starts row 25.
  EXPECT_TRUE(Has(svg, "<g fill=\"#FFFFFF\"><text x=\"802.2\" y=\"487\">ü</text></g>")) << svg;
  EXPECT_TRUE(Has(svg, "<g fill=\"#FFFFFF\"><text x=\"12.2\" y=\"507\">☺</text></g>")) << svg;
  // The cursor: a bar at the foot of row 3, column 3, in the colour of the
  // blank cell it is on (grey, as the screen was cleared).
  EXPECT_TRUE(Has(svg, "<rect x=\"32\" y=\"69\" width=\"10\" height=\"3\" fill=\"#AAAAAA\"/>")) << svg;
}

TEST(ScreenSvg, LineDrawingIsShapesNotText) {
  Screen screen;
  screen.SetColours(7, 0);
  screen.Write(std::string("\xc9\xcd\xbb\xc4\xdb\xc7", 6));  // ╔═╗─█╟
  const std::string svg = ScreenToSvg(screen, "t");
  EXPECT_FALSE(Has(svg, "<text")) << svg;
  // ─ in cell 4: a grey bar through its middle, as two arms that overlap
  // at the middle so that they join.
  EXPECT_TRUE(Has(svg, "M42 21.25h5.75v1.5h-5.75zM46.25 21.25h5.75v1.5h-5.75z")) << svg;
  // █ in cell 5 fills its cell.
  EXPECT_TRUE(Has(svg, "M52 12h10v20h-10z")) << svg;
  // ═ in cell 2: a band across the cell with its middle cut out in black.
  EXPECT_TRUE(Has(svg, "M22 18.75h5v6.5h-5zM27 18.75h5v6.5h-5z")) << svg;
  EXPECT_TRUE(Has(svg, "<path fill=\"#000000\" d=\"")) << svg;
  EXPECT_TRUE(Has(svg, "M22 20.25h5v3.5h-5zM27 20.25h5v3.5h-5z")) << svg;
  // ╔ in cell 1: its down arm's band reaches up past the middle to make the
  // outer corner.
  EXPECT_TRUE(Has(svg, "M13.75 18.75h6.5v13.25h-6.5z")) << svg;
  // ╟ in cell 6: its single arm starts at the near one of the double lines
  // (x 69.5), not across the gap between them.
  EXPECT_TRUE(Has(svg, "M69.5 21.25h2.5v1.5h-2.5z")) << svg;
}

TEST(BoxGlyphs, ArmsOfTheCharactersTheFormUses) {
  struct Case {
    uint8_t code;
    Arm up, down, left, right;
  } cases[] = {
      {179, Arm::kSingle, Arm::kSingle, Arm::kNone, Arm::kNone},      // │
      {182, Arm::kDouble, Arm::kDouble, Arm::kSingle, Arm::kNone},    // ╢
      {199, Arm::kDouble, Arm::kDouble, Arm::kNone, Arm::kSingle},    // ╟
      {201, Arm::kNone, Arm::kDouble, Arm::kNone, Arm::kDouble},      // ╔
      {205, Arm::kNone, Arm::kNone, Arm::kDouble, Arm::kDouble},      // ═
      {216, Arm::kSingle, Arm::kSingle, Arm::kDouble, Arm::kDouble},  // ╪
      {218, Arm::kNone, Arm::kSingle, Arm::kNone, Arm::kSingle},      // ┌
  };
  for (const Case& c : cases) {
    auto arms = BoxArmsOf(c.code);
    ASSERT_TRUE(arms.has_value()) << int(c.code);
    EXPECT_EQ(c.up, arms->up) << int(c.code);
    EXPECT_EQ(c.down, arms->down) << int(c.code);
    EXPECT_EQ(c.left, arms->left) << int(c.code);
    EXPECT_EQ(c.right, arms->right) << int(c.code);
  }
  EXPECT_FALSE(BoxArmsOf(178).has_value());
  EXPECT_FALSE(BoxArmsOf(219).has_value());
  EXPECT_FALSE(BoxArmsOf('-').has_value());
}

}  // namespace
}  // namespace korvant::tools
