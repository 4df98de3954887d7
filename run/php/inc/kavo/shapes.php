<?php
// Shapes, drawn smooth with the current stroke and fill (colours.php).
// Coordinates are pixels from the top left corner; angles are degrees.

/** A dot as big as the stroke weight, in the stroke colour. */
function point($x = null, $y = null): void
{
    $px = Kavo::number($x, 'point', 'x');
    $py = Kavo::number($y, 'point', 'y');
    $colour = KavoColour::$stroke;
    $image = Kavo::drawing();
    if ($colour === null) {
        return;
    }
    if (KavoColour::$weight <= 1) {
        imagesetpixel($image, (int) floor($px + 0.5), (int) floor($py + 0.5), $colour);
        return;
    }
    $r = KavoColour::$weight / 2;
    KavoRaster::paint([['ellipse', $px, $py, $r, $r, $colour]]);
}

/** A straight line from (x1, y1) to (x2, y2), in the stroke colour and weight. */
function line($x1 = null, $y1 = null, $x2 = null, $y2 = null): void
{
    $points = [Kavo::number($x1, 'line', 'x1'), Kavo::number($y1, 'line', 'y1'),
        Kavo::number($x2, 'line', 'x2'), Kavo::number($y2, 'line', 'y2')];
    kavo_stroke_only($points, false);
}

/** A rectangle with its top left corner at (x, y); a radius rounds its corners. */
function rect($x = null, $y = null, $width = null, $height = null, $radius = 0): void
{
    $x = Kavo::number($x, 'rect', 'x');
    $y = Kavo::number($y, 'rect', 'y');
    $w = Kavo::size($width, 'rect', 'the width');
    $h = Kavo::size($height, 'rect', 'the height');
    $r = Kavo::size($radius, 'rect', 'the corner radius');
    $half = KavoColour::$weight / 2;
    KavoRaster::shape(
        [['poly', KavoRaster::roundedRect($x, $y, $w, $h, $r), null]],
        static function (int $hole) use ($x, $y, $w, $h, $r, $half): array {
            $ops = [['poly', KavoRaster::roundedRect($x - $half, $y - $half, $w + 2 * $half, $h + 2 * $half,
                $r > 0 ? $r + $half : 0), KavoColour::$stroke]];
            if ($w > 2 * $half && $h > 2 * $half) {
                $ops[] = ['poly', KavoRaster::roundedRect($x + $half, $y + $half, $w - 2 * $half, $h - 2 * $half,
                    max(0, $r - $half)), $hole];
            }
            return $ops;
        });
}

/** An ellipse centred on (x, y), radius_x wide and radius_y high from its centre. */
function ellipse($x = null, $y = null, $radius_x = null, $radius_y = null): void
{
    kavo_ellipse('ellipse', Kavo::number($x, 'ellipse', 'x'), Kavo::number($y, 'ellipse', 'y'),
        Kavo::size($radius_x, 'ellipse', 'radius_x'), Kavo::size($radius_y, 'ellipse', 'radius_y'));
}

/** A circle centred on (x, y). */
function circle($x = null, $y = null, $radius = null): void
{
    $r = Kavo::size($radius, 'circle', 'the radius');
    kavo_ellipse('circle', Kavo::number($x, 'circle', 'x'), Kavo::number($y, 'circle', 'y'), $r, $r);
}

/**
 * Part of a circle centred on (x, y), from angle $start to angle $end in
 * degrees, clockwise from 3 o'clock. The fill makes a pie slice; the stroke
 * follows the curve.
 */
function arc($x = null, $y = null, $radius = null, $start = null, $end = null): void
{
    $cx = Kavo::number($x, 'arc', 'x');
    $cy = Kavo::number($y, 'arc', 'y');
    $r = Kavo::size($radius, 'arc', 'the radius');
    $from = Kavo::number($start, 'arc', 'the start angle');
    $to = Kavo::number($end, 'arc', 'the end angle');
    if ($to < $from) {
        $to += 360 * ceil(($from - $to) / 360);
    }
    if ($to - $from > 360) {
        $to = $from + 360;
    }
    Kavo::drawing();
    if (KavoColour::$fill !== null && $r > 0) {
        $points = array_merge([$cx, $cy], KavoRaster::arcPoints($cx, $cy, $r, $r, $from, $to));
        KavoRaster::paint([['poly', $points, KavoColour::$fill]]);
    }
    if (KavoColour::$stroke !== null && KavoColour::$weight > 0) {
        KavoRaster::paint(KavoRaster::strokeOps(KavoRaster::arcPoints($cx, $cy, $r, $r, $from, $to), false,
            KavoColour::$weight, KavoColour::$stroke));
    }
}

/** A triangle through three corners. */
function triangle($x1 = null, $y1 = null, $x2 = null, $y2 = null, $x3 = null, $y3 = null): void
{
    kavo_polygon('triangle', kavo_numbers('triangle', [$x1, $y1, $x2, $y2, $x3, $y3], ['x1', 'y1', 'x2', 'y2', 'x3', 'y3']));
}

/** A four-sided shape through four corners, in order round the shape. */
function quad($x1 = null, $y1 = null, $x2 = null, $y2 = null, $x3 = null, $y3 = null, $x4 = null, $y4 = null): void
{
    kavo_polygon('quad', kavo_numbers('quad', [$x1, $y1, $x2, $y2, $x3, $y3, $x4, $y4], ['x1', 'y1', 'x2', 'y2', 'x3', 'y3', 'x4', 'y4']));
}

/** A shape through a list of points: [[x, y], [x, y], ...] or [x, y, x, y, ...]. */
function polygon($points = null): void
{
    kavo_polygon('polygon', kavo_point_list('polygon', $points));
}

/**
 * A smooth curve from (x1, y1) to (x2, y2), pulled towards the two control
 * points (cx1, cy1) and (cx2, cy2). Drawn with the stroke only.
 */
function bezier($x1 = null, $y1 = null, $cx1 = null, $cy1 = null, $cx2 = null, $cy2 = null, $x2 = null, $y2 = null): void
{
    [$ax, $ay, $bx, $by, $cx, $cy, $dx, $dy] =
        kavo_numbers('bezier', [$x1, $y1, $cx1, $cy1, $cx2, $cy2, $x2, $y2], ['x1', 'y1', 'cx1', 'cy1', 'cx2', 'cy2', 'x2', 'y2']);
    $length = hypot($bx - $ax, $by - $ay) + hypot($cx - $bx, $cy - $by) + hypot($dx - $cx, $dy - $cy);
    $steps = max(8, min(400, (int) ceil($length / 4)));
    $points = [];
    for ($k = 0; $k <= $steps; $k++) {
        $t = $k / $steps;
        $u = 1 - $t;
        $points[] = $u * $u * $u * $ax + 3 * $u * $u * $t * $bx + 3 * $u * $t * $t * $cx + $t * $t * $t * $dx;
        $points[] = $u * $u * $u * $ay + 3 * $u * $u * $t * $by + 3 * $u * $t * $t * $cy + $t * $t * $t * $dy;
    }
    kavo_stroke_only($points, false);
}

// ------------------------------------------------------------ shared by the shapes above

/** @internal */
function kavo_ellipse(string $function, float $x, float $y, float $rx, float $ry): void
{
    $half = KavoColour::$weight / 2;
    KavoRaster::shape(
        [['ellipse', $x, $y, $rx, $ry, null]],
        static function (int $hole) use ($x, $y, $rx, $ry, $half): array {
            $ops = [['ellipse', $x, $y, $rx + $half, $ry + $half, KavoColour::$stroke]];
            if ($rx > $half && $ry > $half) {
                $ops[] = ['ellipse', $x, $y, $rx - $half, $ry - $half, $hole];
            }
            return $ops;
        });
}

/**
 * @internal
 * @param list<float> $points
 */
function kavo_polygon(string $function, array $points): void
{
    KavoRaster::shape(
        [['poly', $points, null]],
        static fn (int $hole): array => KavoRaster::strokeOps($points, true, KavoColour::$weight, KavoColour::$stroke));
}

/**
 * @internal
 * @param list<float> $points
 */
function kavo_stroke_only(array $points, bool $closed): void
{
    Kavo::drawing();
    if (KavoColour::$stroke !== null) {
        KavoRaster::paint(KavoRaster::strokeOps($points, $closed, KavoColour::$weight, KavoColour::$stroke));
    }
}

/**
 * @internal
 * @param array<int, mixed> $values
 * @param list<string> $names
 * @return list<float>
 */
function kavo_numbers(string $function, array $values, array $names): array
{
    $numbers = [];
    foreach ($names as $i => $name) {
        $numbers[] = Kavo::number($values[$i], $function, $name);
    }
    return $numbers;
}

/**
 * @internal
 * @return list<float> x0, y0, x1, y1, ...
 */
function kavo_point_list(string $function, mixed $points): array
{
    if ($points === null) {
        Kavo::fail($function, 'the list of points is missing');
    }
    if (!is_array($points)) {
        Kavo::fail($function, 'the points must be a list like [[10, 20], [30, 40], [50, 10]], got ' . Kavo::describe($points));
    }
    $flat = [];
    $n = 0;
    foreach ($points as $point) {
        $n++;
        if (is_array($point)) {
            $pair = array_values($point);
            if (count($pair) !== 2) {
                Kavo::fail($function, 'point ' . $n . ' must be a pair [x, y], got ' . Kavo::describe($point));
            }
            $flat[] = Kavo::number($pair[0], $function, 'x of point ' . $n);
            $flat[] = Kavo::number($pair[1], $function, 'y of point ' . $n);
        } else {
            $flat[] = Kavo::number($point, $function, 'number ' . $n . ' of the list');
        }
    }
    if (count($flat) % 2 !== 0) {
        Kavo::fail($function, 'the list holds an odd count of numbers: give x and y for every point');
    }
    if (count($flat) < 6) {
        Kavo::fail($function, 'a shape needs at least 3 points, got ' . intdiv(count($flat), 2));
    }
    return $flat;
}
