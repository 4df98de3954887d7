<?php
// Colours: CSS names, "#rgb", "#rrggbb" (and "#rgba", "#rrggbbaa"), rgb(),
// rgba(), hsl(), hsla() and plain numbers, turned into one integer each:
// 8 bits of see-through-ness (0 solid, 255 clear), then 8 bits each of red,
// green and blue, so that a solid colour is its plain 0xRRGGBB; and the drawing
// style: stroke and fill colours, stroke weight.

final class KavoColour
{
    /** The CSS colour names. */
    public const NAMES = [
        'aliceblue' => 0xF0F8FF, 'antiquewhite' => 0xFAEBD7, 'aqua' => 0x00FFFF,
        'aquamarine' => 0x7FFFD4, 'azure' => 0xF0FFFF, 'beige' => 0xF5F5DC, 'bisque' => 0xFFE4C4,
        'black' => 0x000000, 'blanchedalmond' => 0xFFEBCD, 'blue' => 0x0000FF,
        'blueviolet' => 0x8A2BE2, 'brown' => 0xA52A2A, 'burlywood' => 0xDEB887,
        'cadetblue' => 0x5F9EA0, 'chartreuse' => 0x7FFF00, 'chocolate' => 0xD2691E,
        'coral' => 0xFF7F50, 'cornflowerblue' => 0x6495ED, 'cornsilk' => 0xFFF8DC,
        'crimson' => 0xDC143C, 'cyan' => 0x00FFFF, 'darkblue' => 0x00008B, 'darkcyan' => 0x008B8B,
        'darkgoldenrod' => 0xB8860B, 'darkgray' => 0xA9A9A9, 'darkgreen' => 0x006400,
        'darkgrey' => 0xA9A9A9, 'darkkhaki' => 0xBDB76B, 'darkmagenta' => 0x8B008B,
        'darkolivegreen' => 0x556B2F, 'darkorange' => 0xFF8C00, 'darkorchid' => 0x9932CC,
        'darkred' => 0x8B0000, 'darksalmon' => 0xE9967A, 'darkseagreen' => 0x8FBC8F,
        'darkslateblue' => 0x483D8B, 'darkslategray' => 0x2F4F4F, 'darkslategrey' => 0x2F4F4F,
        'darkturquoise' => 0x00CED1, 'darkviolet' => 0x9400D3, 'deeppink' => 0xFF1493,
        'deepskyblue' => 0x00BFFF, 'dimgray' => 0x696969, 'dimgrey' => 0x696969,
        'dodgerblue' => 0x1E90FF, 'firebrick' => 0xB22222, 'floralwhite' => 0xFFFAF0,
        'forestgreen' => 0x228B22, 'fuchsia' => 0xFF00FF, 'gainsboro' => 0xDCDCDC,
        'ghostwhite' => 0xF8F8FF, 'gold' => 0xFFD700, 'goldenrod' => 0xDAA520, 'gray' => 0x808080,
        'green' => 0x008000, 'greenyellow' => 0xADFF2F, 'grey' => 0x808080, 'honeydew' => 0xF0FFF0,
        'hotpink' => 0xFF69B4, 'indianred' => 0xCD5C5C, 'indigo' => 0x4B0082, 'ivory' => 0xFFFFF0,
        'khaki' => 0xF0E68C, 'lavender' => 0xE6E6FA, 'lavenderblush' => 0xFFF0F5,
        'lawngreen' => 0x7CFC00, 'lemonchiffon' => 0xFFFACD, 'lightblue' => 0xADD8E6,
        'lightcoral' => 0xF08080, 'lightcyan' => 0xE0FFFF, 'lightgoldenrodyellow' => 0xFAFAD2,
        'lightgray' => 0xD3D3D3, 'lightgreen' => 0x90EE90, 'lightgrey' => 0xD3D3D3,
        'lightpink' => 0xFFB6C1, 'lightsalmon' => 0xFFA07A, 'lightseagreen' => 0x20B2AA,
        'lightskyblue' => 0x87CEFA, 'lightslategray' => 0x778899, 'lightslategrey' => 0x778899,
        'lightsteelblue' => 0xB0C4DE, 'lightyellow' => 0xFFFFE0, 'lime' => 0x00FF00,
        'limegreen' => 0x32CD32, 'linen' => 0xFAF0E6, 'magenta' => 0xFF00FF, 'maroon' => 0x800000,
        'mediumaquamarine' => 0x66CDAA, 'mediumblue' => 0x0000CD, 'mediumorchid' => 0xBA55D3,
        'mediumpurple' => 0x9370DB, 'mediumseagreen' => 0x3CB371, 'mediumslateblue' => 0x7B68EE,
        'mediumspringgreen' => 0x00FA9A, 'mediumturquoise' => 0x48D1CC,
        'mediumvioletred' => 0xC71585, 'midnightblue' => 0x191970, 'mintcream' => 0xF5FFFA,
        'mistyrose' => 0xFFE4E1, 'moccasin' => 0xFFE4B5, 'navajowhite' => 0xFFDEAD,
        'navy' => 0x000080, 'oldlace' => 0xFDF5E6, 'olive' => 0x808000, 'olivedrab' => 0x6B8E23,
        'orange' => 0xFFA500, 'orangered' => 0xFF4500, 'orchid' => 0xDA70D6,
        'palegoldenrod' => 0xEEE8AA, 'palegreen' => 0x98FB98, 'paleturquoise' => 0xAFEEEE,
        'palevioletred' => 0xDB7093, 'papayawhip' => 0xFFEFD5, 'peachpuff' => 0xFFDAB9,
        'peru' => 0xCD853F, 'pink' => 0xFFC0CB, 'plum' => 0xDDA0DD, 'powderblue' => 0xB0E0E6,
        'purple' => 0x800080, 'rebeccapurple' => 0x663399, 'red' => 0xFF0000,
        'rosybrown' => 0xBC8F8F, 'royalblue' => 0x4169E1, 'saddlebrown' => 0x8B4513,
        'salmon' => 0xFA8072, 'sandybrown' => 0xF4A460, 'seagreen' => 0x2E8B57,
        'seashell' => 0xFFF5EE, 'sienna' => 0xA0522D, 'silver' => 0xC0C0C0, 'skyblue' => 0x87CEEB,
        'slateblue' => 0x6A5ACD, 'slategray' => 0x708090, 'slategrey' => 0x708090,
        'snow' => 0xFFFAFA, 'springgreen' => 0x00FF7F, 'steelblue' => 0x4682B4, 'tan' => 0xD2B48C,
        'teal' => 0x008080, 'thistle' => 0xD8BFD8, 'tomato' => 0xFF6347, 'turquoise' => 0x40E0D0,
        'violet' => 0xEE82EE, 'wheat' => 0xF5DEB3, 'white' => 0xFFFFFF, 'whitesmoke' => 0xF5F5F5,
        'yellow' => 0xFFFF00, 'yellowgreen' => 0x9ACD32,
    ];

    /** A fully see-through colour. */
    public const CLEAR = 0xFF000000;

    /** The current style: colours, or null for "none". */
    public static ?int $stroke = 0x000000;
    public static ?int $fill = 0xFFFFFF;
    public static float $weight = 1.0;

    /**
     * A colour given as the arguments of fill(), stroke(), background() ...:
     * one colour value, one grey number, or red, green, blue and an alpha
     * from 0 (clear) to 1 (solid).
     * @param array<int, mixed> $args
     */
    public static function fromArguments(array $args, string $function): int
    {
        while ($args !== [] && end($args) === null) {
            array_pop($args);
        }
        $count = count($args);
        if ($count === 0) {
            Kavo::fail($function, 'the colour is missing');
        }
        if ($count === 1 && !is_int($args[0]) && !is_float($args[0])) {
            return self::parse($args[0], $function);
        }
        if ($count === 1) {
            $grey = self::channel($args[0], $function, 'the grey level');
            return self::pack($grey, $grey, $grey, 1.0);
        }
        if ($count === 2) {
            Kavo::fail($function, 'give one colour, or three numbers (red, green, blue), not two');
        }
        $alpha = $count > 3 ? self::alpha($args[3], $function) : 1.0;
        return self::pack(self::channel($args[0], $function, 'red'),
            self::channel($args[1], $function, 'green'),
            self::channel($args[2], $function, 'blue'), $alpha);
    }

    /** A colour value: a name, "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa". */
    public static function parse(mixed $value, string $function): int
    {
        if (!is_string($value)) {
            Kavo::fail($function, 'the colour must be a name like "red" or a code like "#ff8800", got '
                . Kavo::describe($value));
        }
        $text = strtolower(trim($value));
        if (isset(self::NAMES[$text])) {
            return self::NAMES[$text];
        }
        if ($text === 'transparent') {
            return self::CLEAR;
        }
        if (preg_match('/^#([0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/', $text, $m)) {
            $hex = $m[1];
            if (strlen($hex) <= 4) {
                $hex = preg_replace('/(.)/', '$1$1', $hex);
            }
            $alpha = strlen($hex) === 8 ? hexdec(substr($hex, 6, 2)) / 255 : 1.0;
            return self::pack(hexdec(substr($hex, 0, 2)), hexdec(substr($hex, 2, 2)),
                hexdec(substr($hex, 4, 2)), $alpha);
        }
        if (str_starts_with($text, '#')) {
            Kavo::fail($function, Kavo::describe($value) . ' is not a colour code: use "#" and 3 or 6 hex digits, like "#f80" or "#ff8800"');
        }
        $message = 'there is no colour called ' . Kavo::describe($value);
        $best = null;
        $bestDistance = 3;
        foreach (array_keys(self::NAMES) as $name) {
            $distance = levenshtein($text, $name);
            if ($distance < $bestDistance) {
                [$best, $bestDistance] = [$name, $distance];
            }
        }
        Kavo::fail($function, $message . ($best !== null ? ' (did you mean "' . $best . '"?)' : ''));
    }

    public static function pack(int $red, int $green, int $blue, float $alpha): int
    {
        return ((255 - (int) round($alpha * 255)) << 24) | ($red << 16) | ($green << 8) | $blue;
    }

    /** A colour as CSS writes it: "#rrggbb", or "#rrggbbaa" when it is see-through. */
    public static function code(int $colour): string
    {
        $code = sprintf('#%06x', $colour & 0xFFFFFF);
        $clear = ($colour >> 24) & 0xFF;
        return $clear === 0 ? $code : $code . sprintf('%02x', 255 - $clear);
    }

    public static function isSolid(int $colour): bool
    {
        return ($colour >> 24) === 0;
    }

    public static function channel(mixed $value, string $function, string $what): int
    {
        $number = (int) round(Kavo::number($value, $function, $what));
        if ($number < 0 || $number > 255) {
            Kavo::fail($function, $what . ' must be from 0 to 255, got ' . Kavo::describe($value));
        }
        return $number;
    }

    public static function alpha(mixed $value, string $function): float
    {
        $alpha = Kavo::number($value, $function, 'the alpha (see-through) value');
        if ($alpha < 0 || $alpha > 1) {
            Kavo::fail($function, 'the alpha (see-through) value must be from 0 (clear) to 1 (solid), got '
                . Kavo::describe($value));
        }
        return $alpha;
    }

    public static function percent(mixed $value, string $function, string $what): float
    {
        $number = Kavo::number($value, $function, $what);
        if ($number < 0 || $number > 100) {
            Kavo::fail($function, $what . ' must be from 0 to 100 (percent), got ' . Kavo::describe($value));
        }
        return $number / 100;
    }

    /** HSL to a colour: hue in degrees, saturation and lightness from 0 to 1. */
    public static function fromHsl(float $hue, float $saturation, float $lightness, float $alpha): int
    {
        $hue = fmod(fmod($hue, 360) + 360, 360) / 60;
        $chroma = (1 - abs(2 * $lightness - 1)) * $saturation;
        $x = $chroma * (1 - abs(fmod($hue, 2) - 1));
        [$r, $g, $b] = match ((int) floor($hue)) {
            0 => [$chroma, $x, 0],
            1 => [$x, $chroma, 0],
            2 => [0, $chroma, $x],
            3 => [0, $x, $chroma],
            4 => [$x, 0, $chroma],
            default => [$chroma, 0, $x],
        };
        $m = $lightness - $chroma / 2;
        return self::pack((int) round(($r + $m) * 255), (int) round(($g + $m) * 255),
            (int) round(($b + $m) * 255), $alpha);
    }
}

/** A colour from red, green and blue, each 0 to 255: rgb(255, 128, 0) is orange. */
function rgb($red = null, $green = null, $blue = null): string
{
    return KavoColour::code(KavoColour::pack(KavoColour::channel($red, 'rgb', 'red'),
        KavoColour::channel($green, 'rgb', 'green'), KavoColour::channel($blue, 'rgb', 'blue'), 1.0));
}

/** Like rgb(), with an alpha from 0 (clear) to 1 (solid). */
function rgba($red = null, $green = null, $blue = null, $alpha = null): string
{
    return KavoColour::code(KavoColour::pack(KavoColour::channel($red, 'rgba', 'red'),
        KavoColour::channel($green, 'rgba', 'green'), KavoColour::channel($blue, 'rgba', 'blue'),
        KavoColour::alpha($alpha, 'rgba')));
}

/** A colour from a hue (degrees round the colour wheel), saturation and lightness (percent). */
function hsl($hue = null, $saturation = null, $lightness = null): string
{
    return KavoColour::code(KavoColour::fromHsl(Kavo::number($hue, 'hsl', 'the hue'),
        KavoColour::percent($saturation, 'hsl', 'the saturation'),
        KavoColour::percent($lightness, 'hsl', 'the lightness'), 1.0));
}

/** Like hsl(), with an alpha from 0 (clear) to 1 (solid). */
function hsla($hue = null, $saturation = null, $lightness = null, $alpha = null): string
{
    return KavoColour::code(KavoColour::fromHsl(Kavo::number($hue, 'hsla', 'the hue'),
        KavoColour::percent($saturation, 'hsla', 'the saturation'),
        KavoColour::percent($lightness, 'hsla', 'the lightness'), KavoColour::alpha($alpha, 'hsla')));
}

/** The colour of lines and outlines. */
function stroke($colour = null, $green = null, $blue = null, $alpha = null): void
{
    KavoColour::$stroke = KavoColour::fromArguments([$colour, $green, $blue, $alpha], 'stroke');
}

/** The colour inside shapes. */
function fill($colour = null, $green = null, $blue = null, $alpha = null): void
{
    KavoColour::$fill = KavoColour::fromArguments([$colour, $green, $blue, $alpha], 'fill');
}

/** Shapes get no outline. */
function no_stroke(): void
{
    KavoColour::$stroke = null;
}

/** Shapes are not filled in: only their outline is drawn. */
function no_fill(): void
{
    KavoColour::$fill = null;
}

/** The thickness of lines and outlines, in pixels. */
function stroke_weight($weight = null): void
{
    KavoColour::$weight = Kavo::weight($weight, 'stroke_weight', 'the weight');
}
