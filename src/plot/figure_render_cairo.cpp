// The SVG figure rendered as PNG or PDF by librsvg on a cairo surface, in
// memory: the bytes go to the command's output like the SVG text, so the
// outputs still appear all together or not at all.
#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>

#include "plot/figure_format.h"

namespace floodwave::plot {
namespace {

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Owners of the library's objects, released on every path.
struct Handle {
  RsvgHandle* p = nullptr;
  ~Handle() {
    if (p != nullptr) g_object_unref(p);
  }
};
struct Surface {
  cairo_surface_t* p = nullptr;
  ~Surface() {
    if (p != nullptr) cairo_surface_destroy(p);
  }
};
struct Context {
  cairo_t* p = nullptr;
  ~Context() {
    if (p != nullptr) cairo_destroy(p);
  }
};
struct Error {
  GError* p = nullptr;
  ~Error() {
    if (p != nullptr) g_error_free(p);
  }
};

}  // namespace

bool FormatBuiltIn(FigureFormat) { return true; }

std::optional<std::string> RenderFigure(std::string_view svg, FigureFormat format, std::string& error) {
  if (format == FigureFormat::kSvg) return std::string(svg);
  Error failure;
  Handle handle{
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &failure.p)};
  if (handle.p == nullptr) {
    error = std::string("the figure could not be rendered: ") +
            (failure.p ? failure.p->message : "no reason given");
    return std::nullopt;
  }
  rsvg_handle_set_dpi(handle.p, 96);
  double width = 0, height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.p, &width, &height) || !(width > 0 && height > 0)) {
    error = "the figure has no size to render";
    return std::nullopt;
  }

  std::string bytes;
  Surface surface;
  const double scale = format == FigureFormat::kPng ? kPngPixelsPerUnit : kPdfPointsPerUnit;
  if (format == FigureFormat::kPng) {
    surface.p = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::ceil(width * scale)),
                                           static_cast<int>(std::ceil(height * scale)));
  } else {
    surface.p = cairo_pdf_surface_create_for_stream(Append, &bytes, width * scale, height * scale);
    cairo_pdf_surface_set_metadata(surface.p, CAIRO_PDF_METADATA_CREATOR, "floodwave-plot");
  }
  Context cr{cairo_create(surface.p)};
  // White under the figure: a PNG has no transparency to show through.
  cairo_set_source_rgb(cr.p, 1, 1, 1);
  cairo_paint(cr.p);
  cairo_scale(cr.p, scale, scale);
  const RsvgRectangle page{0, 0, width, height};
  if (!rsvg_handle_render_document(handle.p, cr.p, &page, &failure.p)) {
    error = std::string("the figure could not be rendered: ") +
            (failure.p ? failure.p->message : "no reason given");
    return std::nullopt;
  }
  cairo_status_t status = cairo_status(cr.p);
  if (status == CAIRO_STATUS_SUCCESS && format == FigureFormat::kPng) {
    status = cairo_surface_write_to_png_stream(surface.p, Append, &bytes);
  } else if (status == CAIRO_STATUS_SUCCESS) {
    cairo_surface_finish(surface.p);
    status = cairo_surface_status(surface.p);
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("the figure could not be rendered: ") + cairo_status_to_string(status);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace floodwave::plot
