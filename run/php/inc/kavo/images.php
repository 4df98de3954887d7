<?php
// Pictures lying beside the script (the run directory is the working
// directory), drawn onto the canvas, scaled.

final class KavoImages
{
    /** @var array<string, GdImage> loaded pictures by file name, so a loop loads each once */
    private static array $loaded = [];

    public static function load(mixed $file, string $function): GdImage
    {
        if (!is_string($file) || $file === '') {
            Kavo::fail($function, 'the file name must be words like "cat.png", got ' . Kavo::describe($file));
        }
        if (isset(self::$loaded[$file])) {
            return self::$loaded[$file];
        }
        if (!is_file($file)) {
            Kavo::fail($function, 'there is no file ' . Kavo::describe($file) . ' beside your script');
        }
        $type = @getimagesize($file)[2] ?? null;
        $image = match ($type) {
            IMAGETYPE_PNG => @imagecreatefrompng($file),
            IMAGETYPE_JPEG => @imagecreatefromjpeg($file),
            default => Kavo::fail($function, Kavo::describe($file) . ' is not a PNG or JPEG picture'),
        };
        if ($image === false) {
            Kavo::fail($function, Kavo::describe($file) . ' is damaged: it could not be read');
        }
        if (!imageistruecolor($image)) {
            imagepalettetotruecolor($image);
        }
        return self::$loaded[$file] = $image;
    }
}

/**
 * Draws the picture in $file with its top left corner at (x, y). Give a width
 * (and a height) to scale it; with only a width the proportions are kept.
 */
function image($file = null, $x = null, $y = null, $width = null, $height = null): void
{
    $picture = KavoImages::load($file, 'image');
    $left = Kavo::number($x, 'image', 'x');
    $top = Kavo::number($y, 'image', 'y');
    $iw = imagesx($picture);
    $ih = imagesy($picture);
    $w = $width === null ? ($height === null ? $iw : null) : Kavo::size($width, 'image', 'the width');
    $h = $height === null ? null : Kavo::size($height, 'image', 'the height');
    $w ??= $h * $iw / $ih;
    $h ??= $w * $ih / $iw;
    $w = (int) round($w);
    $h = (int) round($h);
    $canvas = Kavo::drawing();
    if ($w > 0 && $h > 0) {
        imagecopyresampled($canvas, $picture, (int) round($left), (int) round($top), 0, 0, $w, $h, $iw, $ih);
    }
}

/** The width in pixels of the picture in $file. */
function image_width($file = null): int
{
    return imagesx(KavoImages::load($file, 'image_width'));
}

/** The height in pixels of the picture in $file. */
function image_height($file = null): int
{
    return imagesy(KavoImages::load($file, 'image_height'));
}
