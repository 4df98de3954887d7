<?php
// Turtle graphics: a pen that walks and turns, drawing where it goes. It
// starts in the middle of the canvas, facing up, with its pen down.

final class KavoTurtle
{
    public static ?float $x = null;
    public static ?float $y = null;
    /** Degrees clockwise from "up". */
    public static float $heading = 0;
    public static bool $down = true;
    public static int $colour = 0x000000;
    public static float $width = 1;

    public static function walk(string $function, float $steps): void
    {
        self::$x ??= Kavo::$width / 2;
        self::$y ??= Kavo::$height / 2;
        $a = deg2rad(self::$heading);
        $x = self::$x + sin($a) * $steps;
        $y = self::$y - cos($a) * $steps;
        KavoPath::draw($function, [['M', self::$x, self::$y], ['L', $x, $y]], null, self::$down ? self::$colour : null,
            self::$width);
        [self::$x, self::$y] = [$x, $y];
    }
}

/** Walks forward, drawing a line when the pen is down. */
function forward($steps = null): void
{
    KavoTurtle::walk('forward', Kavo::number($steps, 'forward', 'the number of steps'));
}

/** Walks backward without turning round. */
function back($steps = null): void
{
    KavoTurtle::walk('back', -Kavo::number($steps, 'back', 'the number of steps'));
}

/** Turns left (anticlockwise) by some degrees. */
function left($degrees = null): void
{
    KavoTurtle::$heading -= Kavo::number($degrees, 'left', 'the angle');
}

/** Turns right (clockwise) by some degrees. */
function right($degrees = null): void
{
    KavoTurtle::$heading += Kavo::number($degrees, 'right', 'the angle');
}

/** Lifts the pen: walking draws nothing. */
function pen_up(): void
{
    KavoTurtle::$down = false;
}

/** Puts the pen down: walking draws again. */
function pen_down(): void
{
    KavoTurtle::$down = true;
}

/** The colour the turtle draws with (black at the start). */
function pen_colour($colour = null, $green = null, $blue = null, $alpha = null): void
{
    KavoTurtle::$colour = KavoColour::fromArguments([$colour, $green, $blue, $alpha], 'pen_colour');
}

/** The same as pen_colour(). */
function pen_color($colour = null, $green = null, $blue = null, $alpha = null): void
{
    KavoTurtle::$colour = KavoColour::fromArguments([$colour, $green, $blue, $alpha], 'pen_color');
}

/** How thick the turtle's line is, in pixels (1 at the start). */
function pen_width($width = null): void
{
    KavoTurtle::$width = Kavo::weight($width, 'pen_width', 'the width');
}

/** Jumps back to the middle of the canvas, facing up, without drawing. */
function home(): void
{
    KavoTurtle::$x = Kavo::$width / 2;
    KavoTurtle::$y = Kavo::$height / 2;
    KavoTurtle::$heading = 0;
}
