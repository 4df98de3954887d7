<?php
// The canvas: its size, its background, and the raw GD image behind it.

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
    $gd = KavoColour::fromArguments([$colour, $green, $blue, $alpha], 'background');
    imagefilledrectangle(Kavo::drawing(), 0, 0, Kavo::$width - 1, Kavo::$height - 1, $gd);
}

/** The GD image that becomes the picture, for drawing with PHP's own image functions. */
function canvas(): GdImage
{
    return Kavo::drawing();
}
