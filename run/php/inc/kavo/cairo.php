<?php
// The picture is a Cairo image surface, drawn on through PHP's FFI.
//
// The surface holds the picture turned half a turn: canvas pixel (x, y) is
// surface pixel (width - 1 - x, height - 1 - y). Reversing the surface's bytes
// then gives the picture upright with each pixel's bytes in the order alpha,
// red, green, blue, which is one byte away from PNG's red, green, blue, alpha:
// the picture is written with C-speed string functions instead of a loop over
// its pixels (png.php). The context's transformation does the turning, so
// shapes, text and pictures are given in canvas coordinates, where a whole
// number names the middle of a pixel.
//
// The canvas is always opaque: it starts white and everything is drawn over
// it, so every pixel's alpha byte stays 255.

final class KavoCairo
{
    private const DECLARATIONS = <<<'C'
        typedef struct _cairo cairo_t;
        typedef struct _cairo_surface cairo_surface_t;
        typedef struct _cairo_pattern cairo_pattern_t;
        typedef struct _cairo_font_face cairo_font_face_t;
        typedef struct { double x_bearing, y_bearing, width, height, x_advance, y_advance; } cairo_text_extents_t;
        cairo_surface_t *cairo_image_surface_create(int format, int width, int height);
        cairo_surface_t *cairo_image_surface_create_from_png(const char *filename);
        typedef int (*cairo_read_func_t)(void *closure, unsigned char *data, unsigned int length);
        cairo_surface_t *cairo_image_surface_create_from_png_stream(cairo_read_func_t read_func, void *closure);
        unsigned char *cairo_image_surface_get_data(cairo_surface_t *surface);
        int cairo_image_surface_get_width(cairo_surface_t *surface);
        int cairo_image_surface_get_height(cairo_surface_t *surface);
        int cairo_surface_status(cairo_surface_t *surface);
        void cairo_surface_flush(cairo_surface_t *surface);
        void cairo_surface_mark_dirty(cairo_surface_t *surface);
        void cairo_surface_destroy(cairo_surface_t *surface);
        cairo_t *cairo_create(cairo_surface_t *target);
        void cairo_destroy(cairo_t *cr);
        int cairo_status(cairo_t *cr);
        const char *cairo_status_to_string(int status);
        void cairo_save(cairo_t *cr);
        void cairo_restore(cairo_t *cr);
        void cairo_translate(cairo_t *cr, double tx, double ty);
        void cairo_scale(cairo_t *cr, double sx, double sy);
        void cairo_set_source_rgba(cairo_t *cr, double red, double green, double blue, double alpha);
        void cairo_set_source_surface(cairo_t *cr, cairo_surface_t *surface, double x, double y);
        void cairo_set_line_width(cairo_t *cr, double width);
        void cairo_set_line_cap(cairo_t *cr, int cap);
        void cairo_set_line_join(cairo_t *cr, int join);
        void cairo_new_path(cairo_t *cr);
        void cairo_move_to(cairo_t *cr, double x, double y);
        void cairo_line_to(cairo_t *cr, double x, double y);
        void cairo_curve_to(cairo_t *cr, double x1, double y1, double x2, double y2, double x3, double y3);
        void cairo_arc(cairo_t *cr, double xc, double yc, double radius, double angle1, double angle2);
        void cairo_rectangle(cairo_t *cr, double x, double y, double width, double height);
        void cairo_close_path(cairo_t *cr);
        void cairo_fill(cairo_t *cr);
        void cairo_fill_preserve(cairo_t *cr);
        void cairo_stroke(cairo_t *cr);
        void cairo_paint(cairo_t *cr);
        cairo_pattern_t *cairo_get_source(cairo_t *cr);
        void cairo_pattern_set_filter(cairo_pattern_t *pattern, int filter);
        void cairo_pattern_set_extend(cairo_pattern_t *pattern, int extend);
        cairo_font_face_t *cairo_ft_font_face_create_for_ft_face(void *face, int load_flags);
        int cairo_font_face_status(cairo_font_face_t *font_face);
        void cairo_set_font_face(cairo_t *cr, cairo_font_face_t *font_face);
        void cairo_set_font_size(cairo_t *cr, double size);
        void cairo_text_extents(cairo_t *cr, const char *utf8, cairo_text_extents_t *extents);
        void cairo_show_text(cairo_t *cr, const char *utf8);
        C;

    public const FORMAT_ARGB32 = 0;
    public const FILTER_NEAREST = 3;
    public const EXTEND_PAD = 3;
    public const STATUS_READ_ERROR = 10;
    public const CAP_ROUND = 1;
    public const JOIN_MITER = 0;
    public const JOIN_ROUND = 1;

    /** The library, declared on first use. */
    public static ?FFI $lib = null;
    /** The picture and the context drawing on it, made when first drawn on. */
    public static ?FFI\CData $surface = null;
    public static ?FFI\CData $cr = null;
    /** What the context is set to, so that a run of shapes in one style sets it once. */
    private static float $lineWidth = -1;
    private static int $join = -1;

    public static function lib(): FFI
    {
        return self::$lib ??= FFI::cdef(self::DECLARATIONS, 'libcairo.so.2');
    }

    /** The context of a white canvas of the current size, made on first use. */
    public static function cr(): FFI\CData
    {
        if (self::$cr !== null) {
            return self::$cr;
        }
        $lib = self::lib();
        $surface = $lib->cairo_image_surface_create(self::FORMAT_ARGB32, Kavo::$width, Kavo::$height);
        $cr = $lib->cairo_create($surface);
        $status = $lib->cairo_status($cr);
        if ($status !== 0) {
            throw new RuntimeException('the canvas could not be made: ' . self::message($status));
        }
        self::$surface = $surface;
        self::$cr = $cr;
        $lib->cairo_set_source_rgba($cr, 1, 1, 1, 1);
        $lib->cairo_paint($cr);
        $lib->cairo_translate($cr, Kavo::$width - 0.5, Kavo::$height - 0.5);
        $lib->cairo_scale($cr, -1, -1);
        $lib->cairo_set_line_cap($cr, self::CAP_ROUND);
        self::$lineWidth = -1;
        self::$join = -1;
        return $cr;
    }

    /**
     * Every drawing starts here: the canvas counts as drawn on, and what the
     * script drew with GD since the last drawing is brought in first.
     */
    public static function begin(): FFI\CData
    {
        KavoProbe::begin();
        Kavo::$drawn = true;
        $cr = self::cr();
        KavoGd::settle();
        KavoProbe::drawing();
        return $cr;
    }

    /**
     * Every drawing ends here, naming the canvas rows it may have changed
     * (all of them by default). Cairo draws nothing more on a context in an
     * error state, so a failed drawing stops the script with one error at the
     * learner's line.
     */
    public static function end(string $function, float $top = -INF, float $bottom = INF): void
    {
        KavoProbe::finish();
        $status = self::$lib->cairo_status(self::$cr);
        if ($status !== 0) {
            Kavo::fail($function, 'this could not be drawn (' . self::message($status) . ')');
        }
        if (is_nan($top) || is_nan($bottom)) {
            [$top, $bottom] = [-INF, INF];
        }
        $first = (int) max(0, floor($top));
        $last = (int) min(Kavo::$height - 1, ceil($bottom));
        if ($first <= $last) {
            KavoGd::follow($first, $last - $first + 1);
        }
    }

    /** Forgets the canvas (a new size); the next drawing makes a new one. */
    public static function drop(): void
    {
        if (self::$cr !== null) {
            self::$lib->cairo_destroy(self::$cr);
            self::$lib->cairo_surface_destroy(self::$surface);
        }
        self::$cr = self::$surface = null;
    }

    /** Sets the context's source to a colour of the runtime's form (colours.php). */
    public static function source(int $colour): void
    {
        self::$lib->cairo_set_source_rgba(self::$cr, (($colour >> 16) & 255) / 255, (($colour >> 8) & 255) / 255,
            ($colour & 255) / 255, (255 - (($colour >> 24) & 255)) / 255);
    }

    public static function lineStyle(float $width, int $join): void
    {
        if ($width !== self::$lineWidth) {
            self::$lib->cairo_set_line_width(self::$cr, self::$lineWidth = $width);
        }
        if ($join !== self::$join) {
            self::$lib->cairo_set_line_join(self::$cr, self::$join = $join);
        }
    }

    public static function message(int $status): string
    {
        return self::lib()->cairo_status_to_string($status);
    }

    /**
     * The picture's pixels upright, four bytes each in the order red, green,
     * blue, alpha, for rows $top to $top + $rows - 1.
     */
    public static function rowsRgba(int $top, int $rows): string
    {
        KavoProbe::finish();
        $lib = self::lib();
        $lib->cairo_surface_flush(self::$surface);
        $stride = Kavo::$width * 4;
        // Canvas rows top..top+rows-1 are the surface's rows counted from its end.
        $start = (Kavo::$height - $top - $rows) * $stride;
        $data = $lib->cairo_image_surface_get_data(self::$surface);
        // Reversed, each pixel reads alpha, red, green, blue. Read from one
        // byte earlier (the alpha of the pixel before, 255 like every alpha),
        // the reversed bytes are red, green, blue, alpha.
        if ($start > 0) {
            return strrev(FFI::string($data + ($start - 1), $rows * $stride));
        }
        return substr(strrev(FFI::string($data, $rows * $stride)), 1) . "\xFF";
    }

    /** A surface holding the picture of a PNG file's bytes, or null when Cairo cannot read them. */
    public static function surfaceFromPng(string $png): ?FFI\CData
    {
        $lib = self::lib();
        $at = 0;
        $surface = $lib->cairo_image_surface_create_from_png_stream(
            static function ($closure, $data, int $length) use ($png, &$at): int {
                if ($at + $length > strlen($png)) {
                    return self::STATUS_READ_ERROR;
                }
                FFI::memcpy($data, substr($png, $at, $length), $length);
                $at += $length;
                return 0;
            }, null);
        if ($lib->cairo_surface_status($surface) !== 0) {
            $lib->cairo_surface_destroy($surface);
            return null;
        }
        return $surface;
    }

    /**
     * Replaces the whole picture by an upright surface of the canvas's size,
     * pixel for pixel; see-through pixels of it are laid over white, as the
     * canvas stays solid.
     */
    public static function replace(FFI\CData $surface): void
    {
        KavoProbe::finish();
        $lib = self::lib();
        $cr = self::cr();
        $lib->cairo_save($cr);
        $lib->cairo_set_source_rgba($cr, 1, 1, 1, 1);
        $lib->cairo_paint($cr);
        $lib->cairo_set_source_surface($cr, $surface, -0.5, -0.5);
        $lib->cairo_pattern_set_filter($lib->cairo_get_source($cr), self::FILTER_NEAREST);
        $lib->cairo_paint($cr);
        $lib->cairo_restore($cr);
    }
}
