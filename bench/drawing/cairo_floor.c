// The drawings of bench/drawing/*.php made by calling Cairo directly, with
// the same shapes, sizes and styles: the library's own floor for the runtime.
// Prints the best of five drawings in milliseconds (canvas made, painted
// white, the shapes drawn, the surface flushed; no file written).
// usage: cairo_floor <script name>
#include <cairo.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static unsigned seed = 1;
// A linear congruential generator with a fixed start, so each run draws the same sequence; the top
// 24 bits of seed are scaled into [low, high).
static double rnd(double low, double high) {
    seed = seed * 1103515245u + 12345u;
    return low + (seed >> 8) / 16777216.0 * (high - low);
}

// Strokes each segment as its own path, so it takes the colour set just before it.
static void line(cairo_t* cr, double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
}

// Sets round caps and joins, width 1 and black as the default style, then draws the shapes `name`
// picks; an unknown name ends the process with status 2.
static void draw(const char* name, cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    if (strcmp(name, "big_circles") == 0) {
        for (int i = 0; i < 20; i++) {
            cairo_set_source_rgba(cr, (i % 3) / 2.0, 0.5, 0.8, 0.3);
            cairo_arc(cr, rnd(300, 700), rnd(300, 700), 400, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    } else if (strcmp(name, "string_art") == 0) {
        for (int i = 0; i <= 100; i++) {
            // p runs from 0 to 800 in steps of 8: up to 400 the line ends on the right edge at
            // (400, p), after that on the bottom edge at (800 - p, 400), so i = 100 ends at (0,
            // 400); the 0.5 offsets put 1-pixel lines on pixel centres.
            const int p = i * 8;
            line(cr, 0.5, 0.5, (p <= 400 ? 400 : 800 - p) + 0.5, (p <= 400 ? p : 400) + 0.5);
        }
    } else if (strcmp(name, "random_lines") == 0) {
        cairo_set_line_width(cr, 3);
        for (int i = 0; i < 2000; i++) {
            cairo_set_source_rgb(cr, (i % 7) / 7.0, 0.4, 0.6);
            line(cr, rnd(0, 1000), rnd(0, 1000), rnd(0, 1000), rnd(0, 1000));
        }
    } else if (strcmp(name, "turtle_walk") == 0) {
        double x = 200.5, y = 200.5, heading = 0;
        for (int i = 0; i < 3000; i++) {
            // Steps 150 pixels along the heading, with heading 0 pointing up because y falls, then
            // turns 157.7 degrees.
            double nx = x + sin(heading) * 150, ny = y - cos(heading) * 150;
            line(cr, x, y, nx, ny);
            x = nx, y = ny, heading += 157.7 * M_PI / 180;
        }
    } else if (strcmp(name, "small_circles") == 0) {
        for (int i = 0; i < 10000; i++) {
            cairo_arc(cr, rnd(0, 400) + 0.5, rnd(0, 400) + 0.5, rnd(2, 12), 0, 2 * M_PI);
            cairo_set_source_rgb(cr, (i % 5) / 5.0, 0.7, 0.5);
            // Keeps the circle path, so the black stroke outlines the same circle.
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_stroke(cr);
        }
    } else {
        fprintf(stderr, "unknown drawing %s\n", name);
        exit(2);
    }
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    // big_circles and random_lines place their shapes between 0 and 1000, the others between 0 and
    // 400.
    const int side = strcmp(argv[1], "big_circles") == 0 || strcmp(argv[1], "random_lines") == 0 ? 1000 : 400;
    double best = 1e9;
    for (int round = 0; round < 5; round++) {
        struct timespec t0, t1;
        // The timed span includes making the surface and painting it white; destroying them comes
        // after t1 and is not counted.
        clock_gettime(CLOCK_MONOTONIC, &t0);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        draw(argv[1], cr);
        cairo_surface_flush(surface);
        clock_gettime(CLOCK_MONOTONIC, &t1);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        const double ms = (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6;
        if (ms < best) best = ms;
    }
    printf("%.2f\n", best);
    return 0;
}
