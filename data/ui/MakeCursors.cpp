// Paints the program's own mouse cursors as 32 x 32 pictures with transparency: white
// shapes with a black outline, the hot spot noted beside each.

#include <cairo.h>

#include <cstdio>
#include <string>

namespace {

void roundedBox(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -1.5708, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, 1.5708);
    cairo_arc(cr, x + r, y + h - r, r, 1.5708, 3.14159);
    cairo_arc(cr, x + r, y + r, r, 3.14159, 4.71239);
    cairo_close_path(cr);
}

// The pointing hand: the index finger's tip at (7, 0) is the hot spot.
void paintPointingHand(cairo_t* cr) {
    roundedBox(cr, 4.5, 0.5, 6, 17, 3);       // index finger
    roundedBox(cr, 10.5, 8.5, 5, 10, 2.5);    // middle finger
    roundedBox(cr, 15.5, 9.5, 5, 9, 2.5);     // ring finger
    roundedBox(cr, 20.5, 10.5, 4.5, 8, 2.25); // little finger
    roundedBox(cr, 4.5, 13.5, 20.5, 15, 5);   // palm
    roundedBox(cr, 0.5, 12.5, 6, 10, 3);      // thumb
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

bool writeCursor(const std::string& path, void (*paint)(cairo_t*)) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s cursor-folder\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    return writeCursor(folder + "/pointing-hand.png", paintPointingHand) ? 0 : 1;
}
