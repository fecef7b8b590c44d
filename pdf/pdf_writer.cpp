#include "pdf/pdf_writer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <new>

#include "core/bytes.h"
#include "core/cp437.h"

namespace korvant::pdf {

namespace {

// The font is read at its path in Debian's fonts-dejavu-core, not looked up
// through fontconfig: a lookup may quietly give another face with other
// widths, and the cells must come out exactly. DejaVu Sans Mono has a glyph
// for every code page 437 character (box drawing, blocks, Greek, accents).
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// 10-pitch type: a 12 pt body whose advance (0.602 em) is close to the
// 7.2 pt cell; condensed print narrows the same glyphs.
constexpr double kFontSize = 12.0;
// The baseline inside the 12 pt band: capitals and descenders both stay in it.
constexpr double kBaseline = 9.0;

struct PaperSize {
  double width, height;
};

PaperSize SizeOf(Paper paper) {
  if (paper == Paper::kA4) return {595.276, 841.89};
  return {612.0, 792.0};
}

// The continuous form: 8.5 in wide, 66 lines long.
constexpr double kFormWidth = 612.0;
const double kFormHeight = DownToPt(kFormLength);

// Form points to paper points: scaled by `scale`, then moved by the offsets.
struct Placement {
  double scale, left, top;
};

// The form scaled to fit the paper less its margins, and centred there.
Placement PlaceForm(PaperSize paper) {
  const double width = paper.width - 2 * kPrintableMargin;
  const double height = paper.height - 2 * kPrintableMargin;
  const double scale = std::min(width / kFormWidth, height / kFormHeight);
  return {scale, kPrintableMargin + (width - kFormWidth * scale) / 2,
          kPrintableMargin + (height - kFormHeight * scale) / 2};
}

// The face lives for the whole process: loading and parsing the file once
// keeps a run of many small jobs cheap.
struct LoadedFont {
  cairo_font_face_t* face = nullptr;
  double advance_em = 0;  // the face's one advance width, in ems
  std::string error;
};

const LoadedFont& Font() {
  static const LoadedFont font = [] {
    LoadedFont loaded;
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
      loaded.error = "cannot start FreeType";
      return loaded;
    }
    FT_Face ft_face;
    if (FT_New_Face(library, kFontPath, 0, &ft_face) != 0) {
      loaded.error = std::string("cannot read the font ") + kFontPath;
      return loaded;
    }
    if (ft_face->units_per_EM == 0 || ft_face->max_advance_width <= 0) {
      loaded.error = std::string("the font ") + kFontPath + " has no advance width";
      return loaded;
    }
    loaded.advance_em = static_cast<double>(ft_face->max_advance_width) / ft_face->units_per_EM;
    loaded.face = cairo_ft_font_face_create_for_ft_face(ft_face, 0);
    return loaded;
  }();
  return font;
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(AsText({data, length}));
    return CAIRO_STATUS_SUCCESS;
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct ScaledFontDeleter {
  void operator()(cairo_scaled_font_t* f) const { cairo_scaled_font_destroy(f); }
};

// The face at 12 pt of the form, narrowed to `cell_pt` per character, for
// a context whose transformation scales the form by `scale`.
std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter> ScaledFont(const LoadedFont& font, double cell_pt,
                                                                   double scale) {
  const double advance = font.advance_em * kFontSize;
  cairo_matrix_t font_matrix, form_to_paper;
  cairo_matrix_init(&font_matrix, kFontSize * cell_pt / advance, 0, 0, kFontSize, 0, 0);
  cairo_matrix_init_scale(&form_to_paper, scale, scale);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter> scaled(
      cairo_scaled_font_create(font.face, &font_matrix, &form_to_paper, options));
  cairo_font_options_destroy(options);
  return scaled;
}

// One run: its characters as UTF-8 for the text layer, each glyph placed in
// its own cell rather than at the font's advance.
void DrawRun(cairo_t* cr, cairo_scaled_font_t* font, const TextRun& run) {
  std::string utf8;
  for (unsigned char ch : run.text) cp437::AppendUtf8(utf8, cp437::ToUnicode(ch));
  cairo_glyph_t* glyphs = nullptr;
  int glyph_count = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int cluster_count = 0;
  cairo_text_cluster_flags_t flags{};
  const double baseline = run.top_pt + kBaseline;
  if (cairo_scaled_font_text_to_glyphs(font, run.x_pt, baseline, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                       &glyph_count, &clusters, &cluster_count, &flags) != CAIRO_STATUS_SUCCESS) {
    return;
  }
  for (int i = 0; i < glyph_count; ++i) {
    glyphs[i].x = run.x_pt + i * run.cell_pt;
    glyphs[i].y = baseline;
  }
  cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs, glyph_count, clusters, cluster_count,
                         flags);
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
}

}  // namespace

PdfResult WritePdf(std::span<const Page> pages, Paper paper) {
  PdfResult result;
  const LoadedFont& font = Font();
  if (!font.face) {
    result.error = font.error;
    return result;
  }
  const PaperSize size = SizeOf(paper);
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_pdf_surface_create_for_stream(AppendBytes, &result.bytes, size.width, size.height));
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  // Every page is drawn in form points through one transformation; a page
  // shown keeps it for the next.
  const Placement place = PlaceForm(size);
  cairo_translate(cr.get(), place.left, place.top);
  cairo_scale(cr.get(), place.scale, place.scale);
  // Scaled fonts by cell width; a job rarely uses more than two pitches.
  std::vector<std::pair<double, std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter>>> fonts;
  auto font_for = [&](double cell_pt) {
    for (auto& [cell, f] : fonts) {
      if (cell == cell_pt) return f.get();
    }
    fonts.emplace_back(cell_pt, ScaledFont(font, cell_pt, place.scale));
    return fonts.back().second.get();
  };
  for (const Page& page : pages) {
    for (const TextRun& run : page.runs) {
      cairo_scaled_font_t* scaled = font_for(run.cell_pt);
      cairo_set_scaled_font(cr.get(), scaled);
      DrawRun(cr.get(), scaled, run);
    }
    cairo_show_page(cr.get());
  }
  if (pages.empty()) cairo_show_page(cr.get());
  // A fault while drawing (a font that would not scale, memory) stops the
  // context; one while writing stops the surface.
  cairo_status_t status = cairo_status(cr.get());
  cr.reset();
  cairo_surface_finish(surface.get());
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS) {
    result.bytes.clear();
    result.error = cairo_status_to_string(status);
  }
  return result;
}

}  // namespace korvant::pdf
