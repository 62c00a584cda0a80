// Paints the sound editor's two picture cursors, 24 x 24 with the hot spot in the middle:
// over the overview's view box (a box between two arrows) and while dragging the box or a
// selection edge (a bar between two arrows).
#include <cairo.h>

#include <cstdio>

namespace {

void arrows(cairo_t* cr) {
    // Left and right arrow heads on a shaft across the middle.
    cairo_move_to(cr, 2, 12);
    cairo_line_to(cr, 22, 12);
    cairo_move_to(cr, 6, 8);
    cairo_line_to(cr, 2, 12);
    cairo_line_to(cr, 6, 16);
    cairo_move_to(cr, 18, 8);
    cairo_line_to(cr, 22, 12);
    cairo_line_to(cr, 18, 16);
}

bool writeCursor(const char* path, bool box) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 24, 24);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A dark outline under a white stroke, readable on every grey of the editor.
    for (int pass = 0; pass < 2; ++pass) {
        const double grey = pass == 0 ? 0.0 : 1.0;
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_set_line_width(cr, pass == 0 ? 4.0 : 1.6);
        arrows(cr);
        if (box)
            cairo_rectangle(cr, 8.5, 6.5, 7, 11);
        else {
            cairo_move_to(cr, 12, 3);
            cairo_line_to(cr, 12, 21);
        }
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s view-box.png drag.png\n", argv[0]);
        return 2;
    }
    if (!writeCursor(argv[1], true) || !writeCursor(argv[2], false)) {
        std::fprintf(stderr, "could not write the cursors\n");
        return 1;
    }
    return 0;
}
