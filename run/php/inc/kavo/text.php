<?php
// Text with a TrueType font of the machine (DejaVu or Liberation) or one
// beside the script, read by FreeType and drawn by Cairo.

final class KavoText
{
    private const DIRS = ['/usr/share/fonts/truetype/dejavu/', '/usr/share/fonts/truetype/liberation/'];
    /** Font names a learner may give, each with the files to try in order. */
    private const FONTS = [
        'sans' => ['DejaVuSans.ttf', 'LiberationSans-Regular.ttf'],
        'sans bold' => ['DejaVuSans-Bold.ttf', 'LiberationSans-Bold.ttf'],
        'serif' => ['DejaVuSerif.ttf', 'LiberationSerif-Regular.ttf'],
        'serif bold' => ['DejaVuSerif-Bold.ttf', 'LiberationSerif-Bold.ttf'],
        'mono' => ['DejaVuSansMono.ttf', 'LiberationMono-Regular.ttf'],
        'mono bold' => ['DejaVuSansMono-Bold.ttf', 'LiberationMono-Bold.ttf'],
    ];
    private const FREETYPE = <<<'C'
        typedef void *FT_Library;
        typedef void *FT_Face;
        int FT_Init_FreeType(FT_Library *library);
        int FT_New_Face(FT_Library library, const char *path, long index, FT_Face *face);
        C;

    public static float $size = 16;
    public static int $colour = 0x000000;
    public static string $align = 'left';
    private static string $fontName = 'sans';
    /** A font file beside the script, as the script named it and as found; null for a named font. */
    private static ?array $own = null;
    /** @var array<string, ?array{0: FFI\CData, 1: float}> Cairo's font by file, with its capital letters' height at size 1; null when unreadable */
    private static array $faces = [];
    private static ?FFI $freetype = null;
    private static ?FFI\CData $library = null;
    /** A small context of its own for measuring text, so that measuring never makes the canvas. */
    private static ?FFI\CData $measure = null;

    public static function setFont(mixed $name): void
    {
        if (!is_string($name)) {
            Kavo::fail('text_font', 'the font must be a name like "serif" or a .ttf file, got ' . Kavo::describe($name));
        }
        $key = strtolower(trim($name));
        if (isset(self::FONTS[$key])) {
            self::$fontName = $key;
            self::$own = null;
            return;
        }
        if (!is_file($name)) {
            Kavo::fail('text_font', 'there is no font called ' . Kavo::describe($name)
                . ': use "sans", "serif", "mono" (each also with " bold") or a .ttf file beside your script');
        }
        self::$own = [$name, realpath($name) ?: $name];
    }

    /**
     * Sets the font and its size on a context; false (after a warning at the
     * learner's line) when the font file cannot be read.
     */
    private static function useFont(FFI\CData $cr): bool
    {
        $file = self::$own[1] ?? self::installed();
        $face = self::$faces[$file] ??= self::face($file);
        if ($face === null) {
            trigger_error('could not read the font ' . Kavo::describe(self::$own[0] ?? $file), E_USER_WARNING);
            return false;
        }
        $lib = KavoCairo::lib();
        $lib->cairo_set_font_face($cr, $face[0]);
        // The size is the height of a capital letter.
        $lib->cairo_set_font_size($cr, self::$size / $face[1]);
        return true;
    }

    /** The installed file of the named font, or the first one found. */
    private static function installed(): string
    {
        foreach (self::FONTS[self::$fontName] as $candidate) {
            foreach (self::DIRS as $dir) {
                if (is_file($dir . $candidate)) {
                    return $dir . $candidate;
                }
            }
        }
        return self::DIRS[0] . self::FONTS[self::$fontName][0];
    }

    /** @return ?array{0: FFI\CData, 1: float} */
    private static function face(string $file): ?array
    {
        $ft = self::$freetype ??= FFI::cdef(self::FREETYPE, 'libfreetype.so.6');
        if (self::$library === null) {
            $library = $ft->new('FT_Library');
            if ($ft->FT_Init_FreeType(FFI::addr($library)) !== 0) {
                return null;
            }
            self::$library = $library;
        }
        $ftFace = $ft->new('FT_Face');
        if ($ft->FT_New_Face(self::$library, $file, 0, FFI::addr($ftFace)) !== 0) {
            return null;
        }
        $lib = KavoCairo::lib();
        $face = $lib->cairo_ft_font_face_create_for_ft_face($lib->cast('void *', $ftFace), 0);
        if ($lib->cairo_font_face_status($face) !== 0) {
            return null;
        }
        $cr = self::measurer();
        $lib->cairo_set_font_face($cr, $face);
        $lib->cairo_set_font_size($cr, 1000);
        $extents = $lib->new('cairo_text_extents_t');
        $lib->cairo_text_extents($cr, 'H', FFI::addr($extents));
        return $extents->height > 0 ? [$face, $extents->height / 1000] : null;
    }

    private static function measurer(): FFI\CData
    {
        if (self::$measure === null) {
            $lib = KavoCairo::lib();
            self::$measure = $lib->cairo_create($lib->cairo_image_surface_create(KavoCairo::FORMAT_ARGB32, 1, 1));
        }
        return self::$measure;
    }

    /** How far the text reaches from where it starts, in pixels, with the font set on the context. */
    private static function advance(FFI\CData $cr, string $words): float
    {
        $lib = KavoCairo::lib();
        $extents = $lib->new('cairo_text_extents_t');
        $lib->cairo_text_extents($cr, $words, FFI::addr($extents));
        return $extents->x_advance;
    }

    public static function width(string $words): float
    {
        $cr = self::measurer();
        return self::useFont($cr) ? self::advance($cr, self::cairoText($words)) : 0.0;
    }

    public static function draw(string $words, float $x, float $y): void
    {
        $cr = KavoCairo::begin();
        $words = self::cairoText($words);
        if ($words === '' || !self::useFont($cr)) {
            return;
        }
        // Left-aligned text starting on the canvas needs no measuring.
        $width = self::$align === 'left' && $x >= 0 ? 0.0 : self::advance($cr, $words);
        // Whole pixels: the letters stand on the bottom edge of row y.
        $left = round($x - match (self::$align) {
            'center' => $width / 2,
            'right' => $width,
            default => 0,
        }) - 0.5;
        $baseline = round($y) + 0.5;
        $reach = self::$size * 3;  // letters reach less than this above and below the line
        if ($left > Kavo::$width || $left + $width < -1 || $baseline - $reach > Kavo::$height || $baseline + $reach < 0
            || abs($left) > 1e9) {
            return;  // nothing of it on the canvas
        }
        KavoCairo::source(self::$colour);
        KavoCairo::$lib->cairo_move_to($cr, $left, $baseline);
        KavoCairo::$lib->cairo_show_text($cr, $words);
        KavoCairo::end('text', $baseline - $reach, $baseline + $reach);
    }

    /**
     * The text as Cairo takes it: valid UTF-8 (a broken byte becomes the
     * replacement character) without NUL bytes, where Cairo's text would end.
     */
    private static function cairoText(string $words): string
    {
        if (!preg_match('//u', $words)) {
            $words = (string) json_decode((string) json_encode($words, JSON_INVALID_UTF8_SUBSTITUTE));
        }
        return str_replace("\0", '', $words);
    }

    public static function words(mixed $words, string $function): string
    {
        if ($words === null) {
            Kavo::fail($function, 'the text is missing');
        }
        if (is_string($words) || is_int($words) || is_float($words)) {
            return (string) $words;
        }
        if (is_bool($words)) {
            return $words ? 'true' : 'false';
        }
        Kavo::fail($function, 'the text must be words or a number, got ' . Kavo::describe($words));
    }
}

/** Writes text whose left end sits on the line y (the baseline), starting at x. */
function text($words = null, $x = null, $y = null): void
{
    $words = KavoText::words($words, 'text');
    KavoText::draw($words, Kavo::number($x, 'text', 'x'), Kavo::number($y, 'text', 'y'));
}

/** The height of letters, in pixels (16 at the start). */
function text_size($size = null): void
{
    $value = Kavo::size($size, 'text_size', 'the size');
    if ($value < 1 || $value > 1000) {
        Kavo::fail('text_size', 'the size must be from 1 to 1000 pixels, got ' . Kavo::describe($size));
    }
    KavoText::$size = $value;
}

/** The colour of text (black at the start). */
function text_colour($colour = null, $green = null, $blue = null, $alpha = null): void
{
    KavoText::$colour = KavoColour::fromArguments([$colour, $green, $blue, $alpha], 'text_colour');
}

/** The same as text_colour(). */
function text_color($colour = null, $green = null, $blue = null, $alpha = null): void
{
    KavoText::$colour = KavoColour::fromArguments([$colour, $green, $blue, $alpha], 'text_color');
}

/** Where x lies on the text: "left" (at the start), "center" or "right". */
function text_align($align = null): void
{
    $key = is_string($align) ? strtolower(trim($align)) : $align;
    if ($key === 'centre' || $key === 'middle') {
        $key = 'center';
    }
    if (!in_array($key, ['left', 'center', 'right'], true)) {
        Kavo::fail('text_align', 'the alignment must be "left", "center" or "right", got ' . Kavo::describe($align));
    }
    KavoText::$align = $key;
}

/** The font: "sans", "serif", "mono", each also with " bold", or a .ttf file beside the script. */
function text_font($font = null): void
{
    KavoText::setFont($font);
}

/** How many pixels wide the text would be with the current font and size. */
function text_width($words = null): float
{
    return KavoText::width(KavoText::words($words, 'text_width'));
}
