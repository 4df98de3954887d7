<?php
// The canvas: its size, its background, and GD's view of it for PHP's own
// image...() functions.

/** Makes the canvas $width by $height pixels; only before anything is drawn. */
function size($width = null, $height = null): void
{
    $w = Kavo::size($width, 'size', 'the width');
    $h = Kavo::size($height, 'size', 'the height');
    if (Kavo::$drawn) {
        Kavo::fail('size', 'the canvas size must be set before anything is drawn: move size() to the top of your script');
    }
    foreach (['width' => $w, 'height' => $h] as $what => $value) {
        if ($value < 1 || $value > Kavo::MAX_SIDE || $value != floor($value)) {
            Kavo::fail('size', 'the ' . $what . ' must be a whole number from 1 to ' . Kavo::MAX_SIDE
                . ', got ' . Kavo::describe($what === 'width' ? $width : $height));
        }
    }
    Kavo::resize((int) $w, (int) $h);
}

/** The canvas width in pixels. */
function width(): int
{
    return Kavo::$width;
}

/** The canvas height in pixels. */
function height(): int
{
    return Kavo::$height;
}

/** Paints the whole canvas in one colour. */
function background($colour = null, $green = null, $blue = null, $alpha = null): void
{
    $colour = KavoColour::fromArguments([$colour, $green, $blue, $alpha], 'background');
    $cr = KavoCairo::begin();
    KavoCairo::source($colour);
    KavoCairo::$lib->cairo_paint($cr);
    KavoCairo::end('background');
}

/** The GD image that becomes the picture, for drawing with PHP's own image functions. */
function canvas(): GdImage
{
    return KavoGd::canvas();
}

/**
 * GD's view of the canvas. canvas() hands out a GD image holding the picture
 * so far; whatever the script draws on it comes back into the picture before
 * the runtime draws its next shape, so everything appears in the order it was
 * drawn. While the script keeps the image (in a variable), each shape the
 * runtime draws is copied into it as well, so it never falls behind.
 */
final class KavoGd
{
    /** The image handed out, while it may hold drawing the canvas has not got yet. */
    private static ?GdImage $image = null;

    /** Loads PHP's GD extension, which a run starts without unless its script names GD's functions. */
    public static function load(): void
    {
        if (!extension_loaded('gd') && !Kavo::quietly(static fn () => dl('gd.so'))) {
            throw new RuntimeException('PHP\'s GD extension could not be loaded');
        }
    }

    /**
     * GD's functions and constants must exist before the script uses them:
     * when the script's text names any of them, or includes other files that
     * might, GD is loaded before it runs. Should that fail, the script's own
     * call names what is missing, at its line.
     */
    public static function loadIfNamed(string $script): void
    {
        $text = @file_get_contents($script, true, null, 0, 16 << 20);
        if (!extension_loaded('gd') && ($text === false
            || preg_match('/\bimage(?!(_width|_height)?\s*\()\w*\s*\(|\b(gd_info|iptcembed)\b|\bIMG_\w'
                . '|\b(include|require)(_once)?\b/i', $text))) {
            @dl('gd.so');
        }
    }

    public static function canvas(): GdImage
    {
        self::load();
        if (self::$image === null) {
            KavoCairo::begin();
            self::$image = self::fromPng(KavoPng::encode(false));
        }
        Kavo::$drawn = true;
        return self::$image;
    }

    /** Before the runtime draws: what was drawn with GD becomes part of the canvas. */
    public static function settle(): void
    {
        if (self::$image === null) {
            return;
        }
        $surface = self::surface(self::$image);
        if ($surface === null) {
            throw new RuntimeException('the picture drawn with GD could not be read back');
        }
        KavoCairo::replace($surface);
        KavoCairo::$lib->cairo_surface_destroy($surface);
        // Kept only while the script holds it too.
        $image = WeakReference::create(self::$image);
        self::$image = null;
        self::$image = $image->get();
    }

    /** After the runtime drew on rows $top to $top + $rows - 1: an image the script holds gets them. */
    public static function follow(int $top, int $rows): void
    {
        if (self::$image !== null) {
            imagecopy(self::$image, self::fromPng(KavoPng::encode(false, $top, $rows)), 0, $top, 0, 0, Kavo::$width,
                $rows);
        }
    }

    /**
     * A GD image as a Cairo surface, upright, or null. The two share no pixel
     * format that PHP can convert quickly, so GD writes a PNG that Cairo
     * reads; see-through pixels of the canvas's image come out solid, as
     * GD's PNG leaves their alpha out.
     */
    public static function surface(GdImage $image): ?FFI\CData
    {
        $stream = fopen('php://memory', 'w+b');
        if ($stream === false || !imagepng($image, $stream, 1)) {
            return null;
        }
        rewind($stream);
        return KavoCairo::surfaceFromPng((string) stream_get_contents($stream));
    }

    private static function fromPng(string $png): GdImage
    {
        $image = imagecreatefromstring($png);
        if ($image === false) {
            throw new RuntimeException('the picture could not be handed to GD');
        }
        return $image;
    }
}
