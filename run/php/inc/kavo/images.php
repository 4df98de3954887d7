<?php
// Pictures lying beside the script (the run directory is the working
// directory), drawn onto the canvas, scaled. PNG files are read by Cairo
// itself; JPEG files by GD, which hands them to Cairo.

final class KavoImages
{
    /**
     * Loaded pictures by file name, so a loop loads each once: the picture
     * (surface, width, height), what identified the file's content when it
     * was loaded, and, while that is not yet enough, the content's hash.
     *
     * @var array<string, array{picture: array{0: FFI\CData, 1: int, 2: int}, key: string, hash: ?string}>
     */
    private static array $loaded = [];

    /**
     * The largest picture loaded, as the window's (run/png_picture.h): the
     * pixels on a side, and in all (8192 by 8192, a quarter of a gigabyte
     * once decoded).
     */
    private const MAX_SIDE = 16384;
    private const MAX_PIXELS = 8192 * 8192;

    /** @return array{0: FFI\CData, 1: int, 2: int} */
    public static function load(mixed $file, string $function): array
    {
        if (!is_string($file) || $file === '') {
            Kavo::fail($function, 'the file name must be words like "cat.png", got ' . Kavo::describe($file));
        }
        // A script may write the file again between two draws: the device,
        // inode, size and modification time tell whether it still holds what
        // was loaded.
        clearstatcache(true, $file);
        $stat = Kavo::quietly(static fn () => stat($file));
        if ($stat === false || ($stat['mode'] & 0170000) !== 0100000) {
            Kavo::fail($function, 'there is no file ' . Kavo::describe($file) . ' beside your script');
        }
        $key = $stat['dev'] . ':' . $stat['ino'] . ':' . $stat['size'] . ':' . $stat['mtime'];
        // The modification time counts whole seconds: a file written again
        // within the second it was last written keeps its time. Until that
        // second has passed, the content itself is compared.
        $settled = time() > $stat['mtime'] + 1;
        $cached = self::$loaded[$file] ?? null;
        if ($cached !== null && $cached['key'] === $key
            && ($cached['hash'] === null || $cached['hash'] === Kavo::quietly(static fn () => md5_file($file)))) {
            if ($settled) {
                self::$loaded[$file]['hash'] = null;
            }
            return $cached['picture'];
        }
        $hash = $settled ? null : (string) Kavo::quietly(static fn () => md5_file($file));
        // The size the file's header tells is checked before anything is decoded.
        $size = self::pngSize($file);
        $info = $size === null ? Kavo::quietly(static fn () => getimagesize($file)) : null;
        $type = $size !== null ? IMAGETYPE_PNG : ($info[2] ?? null);
        $size ??= $type === IMAGETYPE_JPEG ? [$info[0], $info[1]] : null;
        if ($size !== null) {
            self::checkSize($file, $function, $size[0], $size[1]);
        }
        $picture = match ($type) {
            IMAGETYPE_PNG => self::png($file),
            IMAGETYPE_JPEG => self::jpeg($file),
            default => Kavo::fail($function, Kavo::describe($file) . ' is not a PNG or JPEG picture'),
        };
        if ($picture === null) {
            Kavo::fail($function, Kavo::describe($file) . ' is damaged: it could not be read');
        }
        if ($cached !== null) {
            KavoCairo::lib()->cairo_surface_destroy($cached['picture'][0]);
        }
        self::$loaded[$file] = ['picture' => $picture, 'key' => $key, 'hash' => $hash];
        return $picture;
    }

    /**
     * The width and height in the header of the PNG file $file, read from its
     * first 24 bytes only; null when it is no PNG file.
     * @return ?array{0: int, 1: int}
     */
    private static function pngSize(string $file): ?array
    {
        $head = Kavo::quietly(static fn () => file_get_contents($file, false, null, 0, 24));
        if (!is_string($head) || strlen($head) < 24 || !str_starts_with($head, "\x89PNG\r\n\x1A\n")
            || substr($head, 12, 4) !== 'IHDR') {
            return null;
        }
        return array_values(unpack('N2', $head, 16));
    }

    private static function checkSize(string $file, string $function, int $width, int $height): void
    {
        $tooLong = $width > self::MAX_SIDE || $height > self::MAX_SIDE;
        if ($tooLong || $width * $height > self::MAX_PIXELS) {
            Kavo::fail($function, Kavo::describe($file) . ' is too large to load: ' . $width . ' by ' . $height
                . ' pixels (at most ' . ($tooLong ? self::MAX_SIDE . ' on a side)'
                    : self::MAX_PIXELS . ' pixels in all, such as 8192 by 8192)'));
        }
    }

    /** @return ?array{0: FFI\CData, 1: int, 2: int} */
    private static function png(string $file): ?array
    {
        $lib = KavoCairo::lib();
        $surface = $lib->cairo_image_surface_create_from_png($file);
        if ($lib->cairo_surface_status($surface) !== 0) {
            $lib->cairo_surface_destroy($surface);
            return null;
        }
        return [$surface, $lib->cairo_image_surface_get_width($surface), $lib->cairo_image_surface_get_height($surface)];
    }

    /** @return ?array{0: FFI\CData, 1: int, 2: int} */
    private static function jpeg(string $file): ?array
    {
        KavoGd::load();
        $image = Kavo::quietly(static fn () => imagecreatefromjpeg($file));
        $surface = $image === false ? null : KavoGd::surface($image);
        return $surface === null ? null : [$surface, imagesx($image), imagesy($image)];
    }
}

/**
 * Draws the picture in $file with its top left corner at (x, y). Give a width
 * (and a height) to scale it; with only a width the proportions are kept.
 */
function image($file = null, $x = null, $y = null, $width = null, $height = null): void
{
    [$surface, $iw, $ih] = KavoImages::load($file, 'image');
    $left = round(Kavo::number($x, 'image', 'x')) - 0.5;
    $top = round(Kavo::number($y, 'image', 'y')) - 0.5;
    $w = $width === null ? ($height === null ? $iw : null) : Kavo::size($width, 'image', 'the width');
    $h = $height === null ? null : Kavo::size($height, 'image', 'the height');
    $w ??= $h * $iw / $ih;
    $h ??= $w * $ih / $iw;
    $w = round($w);
    $h = round($h);
    if (max($w, $h) > Kavo::MAX_EXTENT) {
        Kavo::fail('image', 'the picture would be drawn ' . Kavo::describe($w) . ' by ' . Kavo::describe($h)
            . ' pixels: at most ' . Kavo::MAX_EXTENT . ' each way');
    }
    $cr = KavoCairo::begin();
    if ($w <= 0 || $h <= 0 || $left > Kavo::$width || $top > Kavo::$height || $left + $w < 0 || $top + $h < 0) {
        return;
    }
    $lib = KavoCairo::$lib;
    $lib->cairo_save($cr);
    $lib->cairo_translate($cr, $left, $top);
    $lib->cairo_scale($cr, $w / $iw, $h / $ih);
    $lib->cairo_set_source_surface($cr, $surface, 0, 0);
    // The edge pixels reach to the picture's edge, instead of fading out to nothing.
    $lib->cairo_pattern_set_extend($lib->cairo_get_source($cr), KavoCairo::EXTEND_PAD);
    $lib->cairo_rectangle($cr, 0, 0, $iw, $ih);
    $lib->cairo_fill($cr);
    $lib->cairo_restore($cr);
    KavoCairo::end('image', $top, $top + $h);
}

/** The width in pixels of the picture in $file. */
function image_width($file = null): int
{
    return KavoImages::load($file, 'image_width')[1];
}

/** The height in pixels of the picture in $file. */
function image_height($file = null): int
{
    return KavoImages::load($file, 'image_height')[2];
}
