<?php
// Text with a TrueType font of the machine (DejaVu or Liberation), or GD's
// built-in font when neither is installed.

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
    private const BUILT_IN = 5;

    public static float $size = 16;
    public static int $colour = 0x000000;
    public static string $align = 'left';
    private static string $fontName = 'sans';
    /** The font file in use, '' for GD's built-in font, null until first needed. */
    private static ?string $file = null;

    public static function setFont(mixed $name): void
    {
        if (!is_string($name)) {
            Kavo::fail('text_font', 'the font must be a name like "serif" or a .ttf file, got ' . Kavo::describe($name));
        }
        $key = strtolower(trim($name));
        if (isset(self::FONTS[$key])) {
            self::$fontName = $key;
            self::$file = null;
            return;
        }
        if (!is_file($name)) {
            Kavo::fail('text_font', 'there is no font called ' . Kavo::describe($name)
                . ': use "sans", "serif", "mono" (each also with " bold") or a .ttf file beside your script');
        }
        self::$file = realpath($name) ?: $name;
    }

    /** The font file to draw with; '' when no TrueType font is installed. */
    public static function file(): string
    {
        if (self::$file === null) {
            self::$file = '';
            foreach (self::FONTS[self::$fontName] as $candidate) {
                foreach (self::DIRS as $dir) {
                    if (is_file($dir . $candidate)) {
                        return self::$file = $dir . $candidate;
                    }
                }
            }
        }
        return self::$file;
    }

    /** GD measures TrueType sizes in points at 96 dots per inch; the runtime's sizes are pixels. */
    public static function points(): float
    {
        return self::$size * 0.75;
    }

    public static function width(string $words): float
    {
        $file = self::file();
        if ($file === '') {
            return strlen($words) * imagefontwidth(self::BUILT_IN);
        }
        $box = imagettfbbox(self::points(), 0, $file, $words);
        return $box === false ? 0.0 : (float) ($box[2] - $box[0]);
    }

    public static function draw(string $words, float $x, float $y): void
    {
        $image = Kavo::drawing();
        $x -= match (self::$align) {
            'center' => self::width($words) / 2,
            'right' => self::width($words),
            default => 0,
        };
        $file = self::file();
        if ($file === '') {
            imagestring($image, self::BUILT_IN, (int) round($x), (int) round($y) - 12, $words, self::$colour);
            return;
        }
        imagettftext($image, self::points(), 0, (int) round($x), (int) round($y), self::$colour, $file, $words);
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
