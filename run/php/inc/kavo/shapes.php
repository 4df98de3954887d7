<?php
// Shapes, drawn smooth with the current stroke and fill (colours.php).
// Coordinates are pixels from the top left corner; angles are degrees.

/** A dot as big as the stroke weight, in the stroke colour. */
function point($x = null, $y = null): void
{
    $px = Kavo::number($x, 'point', 'x');
    $py = Kavo::number($y, 'point', 'y');
    $weight = KavoColour::$weight;
    if ($weight <= 1) {
        // One whole pixel, the one the point lies in.
        $px = floor($px + 0.5) - 0.5;
        $py = floor($py + 0.5) - 0.5;
        $path = [['M', $px, $py], ['L', $px + 1, $py], ['L', $px + 1, $py + 1], ['L', $px, $py + 1], ['Z']];
    } else {
        $path = kavo_ellipse_path($px, $py, $weight / 2, $weight / 2);
    }
    KavoPath::draw('point', $path, KavoColour::$stroke, null, 0);
}

/** A straight line from (x1, y1) to (x2, y2), in the stroke colour and weight. */
function line($x1 = null, $y1 = null, $x2 = null, $y2 = null): void
{
    $path = [['M', Kavo::number($x1, 'line', 'x1'), Kavo::number($y1, 'line', 'y1')],
        ['L', Kavo::number($x2, 'line', 'x2'), Kavo::number($y2, 'line', 'y2')]];
    KavoPath::draw('line', $path, null, KavoColour::$stroke, KavoColour::$weight);
}

/** A rectangle with its top left corner at (x, y); a radius rounds its corners. */
function rect($x = null, $y = null, $width = null, $height = null, $radius = 0): void
{
    $x = Kavo::number($x, 'rect', 'x');
    $y = Kavo::number($y, 'rect', 'y');
    $w = Kavo::size($width, 'rect', 'the width');
    $h = Kavo::size($height, 'rect', 'the height');
    $r = min(Kavo::size($radius, 'rect', 'the corner radius'), $w / 2, $h / 2);
    if ($r > 0) {
        $path = [['M', $x + $r, $y], ['E', $x + $w - $r, $y + $r, $r, $r, -M_PI / 2, 0],
            ['E', $x + $w - $r, $y + $h - $r, $r, $r, 0, M_PI / 2], ['E', $x + $r, $y + $h - $r, $r, $r, M_PI / 2, M_PI],
            ['E', $x + $r, $y + $r, $r, $r, M_PI, 3 * M_PI / 2], ['Z']];
    } else {
        $path = [['M', $x, $y], ['L', $x + $w, $y], ['L', $x + $w, $y + $h], ['L', $x, $y + $h], ['Z']];
    }
    KavoPath::draw('rect', $path, KavoColour::$fill, KavoColour::$stroke, KavoColour::$weight, KavoCairo::JOIN_MITER);
}

/** An ellipse centred on (x, y), radius_x wide and radius_y high from its centre. */
function ellipse($x = null, $y = null, $radius_x = null, $radius_y = null): void
{
    $path = kavo_ellipse_path(Kavo::number($x, 'ellipse', 'x'), Kavo::number($y, 'ellipse', 'y'),
        Kavo::size($radius_x, 'ellipse', 'radius_x'), Kavo::size($radius_y, 'ellipse', 'radius_y'));
    KavoPath::draw('ellipse', $path, KavoColour::$fill, KavoColour::$stroke, KavoColour::$weight);
}

/** A circle centred on (x, y). */
function circle($x = null, $y = null, $radius = null): void
{
    $r = Kavo::size($radius, 'circle', 'the radius');
    $path = kavo_ellipse_path(Kavo::number($x, 'circle', 'x'), Kavo::number($y, 'circle', 'y'), $r, $r);
    KavoPath::draw('circle', $path, KavoColour::$fill, KavoColour::$stroke, KavoColour::$weight);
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
    // Angles far from zero lose their fraction in radians; only the turn's remainder counts.
    $shift = $from - fmod($from, 360);
    $curve = ['E', $cx, $cy, $r, $r, deg2rad($from - $shift), deg2rad($to - $shift)];
    KavoPath::draw('arc', [['M', $cx, $cy], $curve, ['Z']], $r > 0 ? KavoColour::$fill : null, KavoColour::$stroke,
        KavoColour::$weight, KavoCairo::JOIN_ROUND, [$curve]);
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
    KavoPath::draw('bezier', [['M', $ax, $ay], ['C', $bx, $by, $cx, $cy, $dx, $dy]], null, KavoColour::$stroke,
        KavoColour::$weight);
}

// ------------------------------------------------------------ shared by the shapes above

/**
 * @internal
 * @return list<array<int, mixed>>
 */
function kavo_ellipse_path(float $x, float $y, float $rx, float $ry): array
{
    return [['E', $x, $y, $rx, $ry, 0, 2 * M_PI], ['Z']];
}

/**
 * @internal
 * @param list<float> $points
 */
function kavo_polygon(string $function, array $points): void
{
    $path = [];
    for ($i = 0, $n = count($points); $i < $n; $i += 2) {
        $path[] = [$i === 0 ? 'M' : 'L', $points[$i], $points[$i + 1]];
    }
    $path[] = ['Z'];
    KavoPath::draw($function, $path, KavoColour::$fill, KavoColour::$stroke, KavoColour::$weight);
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
