// Paints the program's splash and banner pictures (a dark field with the theme's accent
// waves and the program's name), its window icon (the waves on a dark rounded square,
// 64 x 64) and its own mouse cursors (transparent): the pointing hand and the tracks pane's
// closed hand, edge and move cursors, 32 x 32, and the sound editor's drag cursor, 24 x 24 with the
// hot spot in the middle (a bar between two arrows).

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

constexpr double kPi = 3.14159265358979323846;

void paintWaves(cairo_t* cr, double width, double baseline, double amplitude, double lineWidth) {
    for (int i = 0; i < 5; ++i) {
        const double phase = i * 0.7;
        const double waveAmplitude = amplitude * (1.0 - i * 0.15);
        cairo_new_path(cr);
        for (double x = 0; x <= width; x += 2) {
            const double y = baseline + waveAmplitude * std::sin(x / width * 4 * kPi + phase) *
                                            std::sin(x / width * kPi);
            if (x == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_set_source_rgba(cr, 1.0, 150 / 255.0, 0.0, 0.85 - i * 0.15);
        cairo_set_line_width(cr, lineWidth);
        cairo_stroke(cr);
    }
}

void paintBackground(cairo_t* cr, double height) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 70 / 255.0, 70 / 255.0, 70 / 255.0);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 30 / 255.0, 30 / 255.0, 30 / 255.0);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
}

void paintTitle(cairo_t* cr, double x, double y, double size, const char* subtitle) {
    cairo_select_font_face(cr, "Open Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, "ORVEN");
    cairo_set_source_rgb(cr, 1.0, 150 / 255.0, 0.0);
    cairo_show_text(cr, " Studio");
    if (subtitle) {
        cairo_select_font_face(cr, "Open Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, size * 0.32);
        cairo_move_to(cr, x + size * 0.05, y + size * 0.6);
        cairo_set_source_rgb(cr, 230 / 255.0, 230 / 255.0, 230 / 255.0);
        cairo_show_text(cr, subtitle);
    }
}

bool savePng(cairo_t* cr, cairo_surface_t* surface, const char* path) {
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

bool writePicture(const char* path, int width, int height, bool splash) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    paintBackground(cr, height);
    if (splash) {
        paintWaves(cr, width, height * 0.68, height * 0.16, height / 150.0 + 1.0);
        paintTitle(cr, width * 0.08, height * 0.36, height * 0.16,
                   "Sound sessions for deep relaxation");
        cairo_select_font_face(cr, "Open Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, height * 0.04);
        cairo_set_source_rgb(cr, 150 / 255.0, 150 / 255.0, 150 / 255.0);
        cairo_move_to(cr, width * 0.08, height * 0.93);
        cairo_show_text(cr, "Starting...");
    } else {
        paintWaves(cr, width, height * 0.5, height * 0.3, height / 150.0 + 1.0);
        paintTitle(cr, width * 0.06, height * 0.5, height * 0.3, nullptr);
    }
    return savePng(cr, surface, path);
}

// Transparent outside the rounded square; the waves drawn bolder so that they still read
// when the desktop scales the icon down.
bool writeProgramIcon(const char* path, int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    const double radius = size * 0.2;
    const double inset = 1.0;
    const double far = size - inset;
    cairo_new_sub_path(cr);
    cairo_arc(cr, far - radius, inset + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, far - radius, far - radius, radius, 0, kPi / 2);
    cairo_arc(cr, inset + radius, far - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, inset + radius, inset + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    cairo_clip(cr);
    paintBackground(cr, size);
    paintWaves(cr, size, size * 0.5, size * 0.3, size / 24.0);
    return savePng(cr, surface, path);
}

struct Stroke {
    double x0, y0, x1, y1, width;
};

// Round-capped strokes, each drawn wide in black and then narrower in white, so that a
// cursor shows on light and dark faces.
void paintStrokes(cairo_t* cr, std::initializer_list<Stroke> strokes) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const double grey : {0.0, 1.0}) {
        cairo_set_source_rgb(cr, grey, grey, grey);
        for (const Stroke& stroke : strokes) {
            cairo_set_line_width(cr, stroke.width + (grey == 0.0 ? 2 : 0));
            cairo_move_to(cr, stroke.x0, stroke.y0);
            cairo_line_to(cr, stroke.x1, stroke.y1);
            cairo_stroke(cr);
        }
    }
}

// The pointing hand, its hot spot (7, 0) at the fingertip.
void paintPointingHand(cairo_t* cr) {
    paintStrokes(cr, {
                         {7.5, 3.5, 7.5, 16, 5},    // index finger
                         {11.5, 12, 11.5, 17, 4},   // middle finger
                         {15.5, 13, 15.5, 18, 4},   // ring finger
                         {19.5, 14, 19.5, 19, 4},   // little finger
                         {10, 21.5, 16, 21.5, 11},  // palm
                         {3.5, 17.5, 6.5, 20.5, 4}, // thumb
                     });
}

// The closed hand that drags a track: curled fingers in a row along the top, the hot spot
// (7, 0) above the first knuckle.
void paintClosedHand(cairo_t* cr) {
    paintStrokes(cr, {
                         {7.5, 3.5, 7.5, 7, 4},    // knuckles
                         {11.5, 3.5, 11.5, 7, 4},  //
                         {15.5, 3.5, 15.5, 7, 4},  //
                         {19.5, 4.5, 19.5, 8, 4},  //
                         {9, 12, 18, 12, 10},      // palm
                         {4.5, 9.5, 7.5, 12.5, 4}, // thumb
                     });
}

// The right edge of the selected segment: a bar at x 13 with an arrow away from it to the
// right; the hot spot (13, 14) on the bar.
void paintRightEdge(cairo_t* cr) {
    paintStrokes(cr, {
                         {13.5, 6, 13.5, 22, 2},
                         {15, 14.5, 27, 14.5, 2},
                         {27, 14.5, 23, 10.5, 2},
                         {27, 14.5, 23, 18.5, 2},
                     });
}

// The left edge: the mirror of the right edge, the bar at x 18, hot spot (18, 14).
void paintLeftEdge(cairo_t* cr) {
    paintStrokes(cr, {
                         {18.5, 6, 18.5, 22, 2},
                         {17, 14.5, 5, 14.5, 2},
                         {5, 14.5, 9, 10.5, 2},
                         {5, 14.5, 9, 18.5, 2},
                     });
}

// Moving a segment: a double-headed horizontal arrow centred on the hot spot (16, 16).
void paintMove(cairo_t* cr) {
    paintStrokes(cr, {
                         {4, 16.5, 28, 16.5, 2},
                         {4, 16.5, 8, 12.5, 2},
                         {4, 16.5, 8, 20.5, 2},
                         {28, 16.5, 24, 12.5, 2},
                         {28, 16.5, 24, 20.5, 2},
                     });
}

// The editor's drag cursor: a bar between a left and a right arrow head, a dark outline
// under a white stroke, readable on every grey of the editor.
void paintDragBar(cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        const double grey = pass == 0 ? 0.0 : 1.0;
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_set_line_width(cr, pass == 0 ? 4.0 : 1.6);
        cairo_move_to(cr, 2, 12);
        cairo_line_to(cr, 22, 12);
        cairo_move_to(cr, 6, 8);
        cairo_line_to(cr, 2, 12);
        cairo_line_to(cr, 6, 16);
        cairo_move_to(cr, 18, 8);
        cairo_line_to(cr, 22, 12);
        cairo_line_to(cr, 18, 16);
        cairo_move_to(cr, 12, 3);
        cairo_line_to(cr, 12, 21);
        cairo_stroke(cr);
    }
}

bool writeCursor(const char* path, int size, void (*paint)(cairo_t*)) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    return savePng(cr, surface, path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 10) {
        std::fprintf(stderr,
                     "usage: %s splash.png banner.png cursor_hand.png cursor_drag.png "
                     "program_icon.png cursor_right_edge.png cursor_left_edge.png "
                     "cursor_move.png cursor_closed_hand.png\n",
                     argv[0]);
        return 2;
    }
    if (!writePicture(argv[1], 800, 450, true) || !writePicture(argv[2], 600, 150, false) ||
        !writeCursor(argv[3], 32, paintPointingHand) || !writeCursor(argv[4], 24, paintDragBar) ||
        !writeProgramIcon(argv[5], 64) || !writeCursor(argv[6], 32, paintRightEdge) ||
        !writeCursor(argv[7], 32, paintLeftEdge) || !writeCursor(argv[8], 32, paintMove) ||
        !writeCursor(argv[9], 32, paintClosedHand)) {
        std::fprintf(stderr, "could not write the pictures\n");
        return 1;
    }
    return 0;
}
