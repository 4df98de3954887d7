<?php
// Shapes as paths, handed to Cairo (cairo.php) to be filled and stroked.
//
// A path is a list of commands in canvas coordinates:
//   ['M', x, y]                          start a new part at (x, y)
//   ['L', x, y]                          a straight line to (x, y)
//   ['C', x1, y1, x2, y2, x, y]          a Bezier curve to (x, y)
//   ['E', cx, cy, rx, ry, from, to]      part of an ellipse, angles in radians growing
//                                        clockwise from 3 o'clock, from <= to
//   ['Z']                                close the part
//
// Cairo keeps coordinates in fixed-point numbers that end at about 8 million
// pixels; beyond that a shape comes out wrong or not at all. A shape that
// reaches further than FAR from the canvas is therefore first turned into
// straight lines (curves finely only where they pass near the canvas) and cut
// to a box around the canvas, wide enough that the cut edges and their
// strokes stay out of sight.

final class KavoPath
{
    private const FAR = 100000.0;
    /** How far a curve made of straight lines may stray from the true one, in pixels. */
    private const TOLERANCE = 0.05;
    private const MAX_DEPTH = 64;
    /** At most this many points per far-reaching shape: past it, what is left of a curve goes straight. */
    private const MAX_POINTS = 20000;

    /** How many more points the shape being flattened may take. */
    private static int $budget = 0;

    /**
     * Draws a shape: its inside in $fillColour, then its outline in
     * $strokeColour, $weight wide. The outline follows $path too, unless
     * $outline gives a path of its own (an arc's curve, without the slice's
     * two radii). A null colour draws nothing of that part.
     * @param list<array<int, mixed>> $path
     * @param ?list<array<int, mixed>> $outline
     */
    public static function draw(string $function, array $path, ?int $fillColour, ?int $strokeColour, float $weight,
        int $join = KavoCairo::JOIN_ROUND, ?array $outline = null): void
    {
        $cr = KavoCairo::begin();
        $strokes = $strokeColour !== null && $weight > 0;
        if ($fillColour === null && !$strokes) {
            return;
        }
        $margin = ($strokes ? $weight / 2 : 0) + 2;
        [$x0, $y0, $x1, $y1] = self::bounds($outline === null ? $path : array_merge($path, $outline));
        if ($x1 < -$margin || $y1 < -$margin || $x0 > Kavo::$width + $margin || $y0 > Kavo::$height + $margin) {
            return;  // wholly off the canvas
        }
        KavoProbe::shape($path);
        if (max(-$x0, -$y0, $x1, $y1) > self::FAR) {
            // Weights are at most Kavo::MAX_EXTENT, so the box stays within Cairo's reach.
            $box = [-$margin, -$margin, Kavo::$width + $margin, Kavo::$height + $margin];
            $path = self::cut($path, $box);
            $outline = $outline === null ? null : self::cut($outline, $box);
        }
        $lib = KavoCairo::$lib;
        if ($fillColour !== null) {
            self::emit($lib, $cr, $path);
            KavoCairo::source($fillColour);
            if ($strokes && $outline === null) {
                $lib->cairo_fill_preserve($cr);
            } else {
                $lib->cairo_fill($cr);
            }
        }
        if ($strokes) {
            if ($fillColour === null || $outline !== null) {
                self::emit($lib, $cr, $outline ?? $path);
            }
            KavoCairo::source($strokeColour);
            KavoCairo::lineStyle($weight, $join);
            $lib->cairo_stroke($cr);
        }
        KavoCairo::end($function, $y0 - $margin, $y1 + $margin);
    }

    /**
     * The box holding the path: [left, top, right, bottom].
     * @param list<array<int, mixed>> $path
     * @return array{0: float, 1: float, 2: float, 3: float}
     */
    private static function bounds(array $path): array
    {
        $x0 = $y0 = INF;
        $x1 = $y1 = -INF;
        foreach ($path as $c) {
            if ($c[0] === 'E') {
                [$x0, $x1] = [min($x0, $c[1] - $c[3]), max($x1, $c[1] + $c[3])];
                [$y0, $y1] = [min($y0, $c[2] - $c[4]), max($y1, $c[2] + $c[4])];
                continue;
            }
            for ($i = 1, $n = count($c); $i < $n; $i += 2) {
                [$x0, $x1] = [min($x0, $c[$i]), max($x1, $c[$i])];
                [$y0, $y1] = [min($y0, $c[$i + 1]), max($y1, $c[$i + 1])];
            }
        }
        return [$x0, $y0, $x1, $y1];
    }

    /** @param list<array<int, mixed>> $path */
    private static function emit(FFI $lib, FFI\CData $cr, array $path): void
    {
        $lib->cairo_new_path($cr);
        foreach ($path as $c) {
            match ($c[0]) {
                'M' => $lib->cairo_move_to($cr, $c[1], $c[2]),
                'L' => $lib->cairo_line_to($cr, $c[1], $c[2]),
                'C' => $lib->cairo_curve_to($cr, $c[1], $c[2], $c[3], $c[4], $c[5], $c[6]),
                'Z' => $lib->cairo_close_path($cr),
                'E' => self::emitEllipse($lib, $cr, $c),
            };
        }
    }

    /** @param array<int, mixed> $c */
    private static function emitEllipse(FFI $lib, FFI\CData $cr, array $c): void
    {
        [, $cx, $cy, $rx, $ry, $from, $to] = $c;
        if ($rx == $ry) {
            $lib->cairo_arc($cr, $cx, $cy, $rx, $from, $to);
        } elseif ($rx > 0 && $ry > 0) {
            $lib->cairo_save($cr);
            $lib->cairo_translate($cr, $cx, $cy);
            $lib->cairo_scale($cr, $rx, $ry);
            $lib->cairo_arc($cr, 0, 0, 1, $from, $to);
            $lib->cairo_restore($cr);
        } else {
            // Flat: a scale by zero would leave the context unusable.
            for ($k = 0; $k <= 8; $k++) {
                $a = $from + ($to - $from) * $k / 8;
                $lib->cairo_line_to($cr, $cx + cos($a) * $rx, $cy + sin($a) * $ry);
            }
        }
    }

    // ------------------------------------------------------------ far-reaching shapes

    /**
     * The path as straight lines cut to the box [left, top, right, bottom].
     * @param list<array<int, mixed>> $path
     * @param array{0: float, 1: float, 2: float, 3: float} $box
     * @return list<array<int, mixed>>
     */
    private static function cut(array $path, array $box): array
    {
        $cut = [];
        foreach (self::flatten($path, $box) as [$points, $closed]) {
            if ($closed) {
                $points = self::finite(self::clipPolygon(self::finite($points), $box));
                for ($i = 0, $n = count($points); $i < $n; $i += 2) {
                    $cut[] = [$i === 0 ? 'M' : 'L', $points[$i], $points[$i + 1]];
                }
                if ($points !== []) {
                    $cut[] = ['Z'];
                }
                continue;
            }
            $end = null;
            for ($i = 2, $n = count($points); $i < $n; $i += 2) {
                $segment = self::clipSegment($points[$i - 2], $points[$i - 1], $points[$i], $points[$i + 1], $box);
                if ($segment === null || self::finite($segment) !== $segment) {
                    $end = null;
                    continue;
                }
                if ($end !== [$segment[0], $segment[1]]) {
                    $cut[] = ['M', $segment[0], $segment[1]];
                }
                $cut[] = ['L', $segment[2], $segment[3]];
                $end = [$segment[2], $segment[3]];
            }
        }
        return $cut;
    }

    /**
     * The points whose coordinates are both finite: sums and differences of
     * numbers near the largest a float holds are endless or not a number.
     * @param list<float> $points
     * @return list<float>
     */
    private static function finite(array $points): array
    {
        $kept = [];
        for ($i = 0, $n = count($points) - 1; $i < $n; $i += 2) {
            if (is_finite($points[$i]) && is_finite($points[$i + 1])) {
                array_push($kept, $points[$i], $points[$i + 1]);
            }
        }
        return $kept;
    }

    /**
     * The path's parts as lists of points x0, y0, x1, y1, ..., each with
     * whether it is closed. Curves are followed closely only where they can
     * be seen: a piece lying wholly outside the box becomes one straight line,
     * which lies outside the box too.
     * @param list<array<int, mixed>> $path
     * @param array{0: float, 1: float, 2: float, 3: float} $box
     * @return list<array{0: list<float>, 1: bool}>
     */
    private static function flatten(array $path, array $box): array
    {
        self::$budget = self::MAX_POINTS;
        $parts = [];
        $points = [];
        foreach ($path as $c) {
            switch ($c[0]) {
                case 'M':
                    if (count($points) > 2) {
                        $parts[] = [$points, false];
                    }
                    $points = [$c[1], $c[2]];
                    break;
                case 'L':
                    array_push($points, $c[1], $c[2]);
                    break;
                case 'C':
                    $n = count($points);
                    if ($n === 0) {
                        $points = [$c[1], $c[2]];
                        $n = 2;
                    }
                    self::flattenCurve($points, [$points[$n - 2], $points[$n - 1], $c[1], $c[2], $c[3], $c[4], $c[5], $c[6]],
                        $box, 0);
                    break;
                case 'E':
                    [, $cx, $cy, $rx, $ry, $from, $to] = $c;
                    array_push($points, $cx + cos($from) * $rx, $cy + sin($from) * $ry);
                    self::flattenArc($points, $c, $from, $to, $box, 0);
                    break;
                case 'Z':
                    if (count($points) >= 2) {
                        $parts[] = [$points, true];
                    }
                    $points = [];
                    break;
            }
        }
        if (count($points) > 2) {
            $parts[] = [$points, false];
        }
        return $parts;
    }

    /**
     * @param list<float> $points the arc's points after its start are added here
     * @param array<int, mixed> $arc the 'E' command
     * @param array{0: float, 1: float, 2: float, 3: float} $box
     */
    private static function flattenArc(array &$points, array $arc, float $from, float $to, array $box, int $depth): void
    {
        [, $cx, $cy, $rx, $ry] = $arc;
        $span = $to - $from;
        if ($span <= M_PI / 2 || $depth >= self::MAX_DEPTH) {
            // The piece lies in the triangle of its ends and the point where
            // the tangents at its ends meet, and within $sag of its chord.
            $sag = max($rx, $ry) * 2 * sin($span / 4) ** 2;
            $ax = $cx + cos($from) * $rx;
            $ay = $cy + sin($from) * $ry;
            $bx = $cx + cos($to) * $rx;
            $by = $cy + sin($to) * $ry;
            $middle = ($from + $to) / 2;
            $tx = $cx + cos($middle) * $rx / cos($span / 2);
            $ty = $cy + sin($middle) * $ry / cos($span / 2);
            if ($sag <= self::TOLERANCE || $depth >= self::MAX_DEPTH || --self::$budget <= 0
                || !self::meets([min($ax, $bx, $tx), min($ay, $by, $ty), max($ax, $bx, $tx), max($ay, $by, $ty)], $box)) {
                array_push($points, $bx, $by);
                return;
            }
        }
        $middle = ($from + $to) / 2;
        self::flattenArc($points, $arc, $from, $middle, $box, $depth + 1);
        self::flattenArc($points, $arc, $middle, $to, $box, $depth + 1);
    }

    /**
     * @param list<float> $points the curve's points after its start are added here
     * @param list<float> $p the start, the two control points, the end
     * @param array{0: float, 1: float, 2: float, 3: float} $box
     */
    private static function flattenCurve(array &$points, array $p, array $box, int $depth): void
    {
        [$ax, $ay, $bx, $by, $cx, $cy, $dx, $dy] = $p;
        // The curve lies inside the box of its four points.
        $flat = max(abs($bx - (2 * $ax + $dx) / 3), abs($by - (2 * $ay + $dy) / 3),
            abs($cx - ($ax + 2 * $dx) / 3), abs($cy - ($ay + 2 * $dy) / 3)) <= self::TOLERANCE;
        if ($flat || $depth >= self::MAX_DEPTH || --self::$budget <= 0
            || !self::meets([min($ax, $bx, $cx, $dx), min($ay, $by, $cy, $dy), max($ax, $bx, $cx, $dx), max($ay, $by, $cy, $dy)], $box)) {
            array_push($points, $dx, $dy);
            return;
        }
        // Split in the middle (de Casteljau).
        [$abx, $aby, $bcx, $bcy, $cdx, $cdy] = [($ax + $bx) / 2, ($ay + $by) / 2, ($bx + $cx) / 2, ($by + $cy) / 2,
            ($cx + $dx) / 2, ($cy + $dy) / 2];
        [$abcx, $abcy, $bcdx, $bcdy] = [($abx + $bcx) / 2, ($aby + $bcy) / 2, ($bcx + $cdx) / 2, ($bcy + $cdy) / 2];
        [$mx, $my] = [($abcx + $bcdx) / 2, ($abcy + $bcdy) / 2];
        self::flattenCurve($points, [$ax, $ay, $abx, $aby, $abcx, $abcy, $mx, $my], $box, $depth + 1);
        self::flattenCurve($points, [$mx, $my, $bcdx, $bcdy, $cdx, $cdy, $dx, $dy], $box, $depth + 1);
    }

    /**
     * @param array{0: float, 1: float, 2: float, 3: float} $a
     * @param array{0: float, 1: float, 2: float, 3: float} $b
     */
    private static function meets(array $a, array $b): bool
    {
        return $a[0] <= $b[2] && $a[2] >= $b[0] && $a[1] <= $b[3] && $a[3] >= $b[1];
    }

    /**
     * A closed polygon cut to the box, edge by edge of the box (Sutherland-Hodgman).
     * @param list<float> $points
     * @param array{0: float, 1: float, 2: float, 3: float} $box
     * @return list<float>
     */
    private static function clipPolygon(array $points, array $box): array
    {
        // Each edge of the box: the axis it bounds (0 x, 1 y), its value, and whether it is a lower bound.
        foreach ([[0, $box[0], true], [0, $box[2], false], [1, $box[1], true], [1, $box[3], false]] as [$axis, $edge, $low]) {
            $n = count($points);
            if ($n === 0) {
                break;
            }
            $kept = [];
            $px = $points[$n - 2];
            $py = $points[$n - 1];
            $pIn = $low ? ($axis === 0 ? $px : $py) >= $edge : ($axis === 0 ? $px : $py) <= $edge;
            for ($i = 0; $i < $n; $i += 2) {
                $qx = $points[$i];
                $qy = $points[$i + 1];
                $q = $axis === 0 ? $qx : $qy;
                $qIn = $low ? $q >= $edge : $q <= $edge;
                if ($qIn !== $pIn) {
                    array_push($kept, ...self::crossing($px, $py, $qx, $qy, $axis, $edge));
                }
                if ($qIn) {
                    array_push($kept, $qx, $qy);
                }
                [$px, $py, $pIn] = [$qx, $qy, $qIn];
            }
            $points = $kept;
        }
        return $points;
    }

    /**
     * The part of a line segment inside the box (Liang-Barsky), or null.
     * @param array{0: float, 1: float, 2: float, 3: float} $box
     * @return ?array{0: float, 1: float, 2: float, 3: float}
     */
    private static function clipSegment(float $ax, float $ay, float $bx, float $by, array $box): ?array
    {
        // Halves, so that the difference of two ends near the largest float stays finite.
        [$dx, $dy] = [$bx / 2 - $ax / 2, $by / 2 - $ay / 2];
        [$t0, $t1, $in, $out] = [0.0, 1.0, -1, -1];
        foreach ([[-$dx, ($ax - $box[0]) / 2], [$dx, ($box[2] - $ax) / 2], [-$dy, ($ay - $box[1]) / 2],
            [$dy, ($box[3] - $ay) / 2]] as $edge => [$p, $q]) {
            if ($p == 0) {
                if ($q < 0) {
                    return null;
                }
                continue;
            }
            $t = $q / $p;
            if ($p < 0 && $t > $t0) {
                [$t0, $in] = [$t, $edge];
            } elseif ($p > 0 && $t < $t1) {
                [$t1, $out] = [$t, $edge];
            }
            if ($t0 > $t1) {
                return null;
            }
        }
        // The ends that were not cut are kept exactly, so that the pieces of a
        // line stay joined; a cut end lies exactly on the box's edge (from the
        // parameter alone it would be lost when both ends are far beyond it).
        $at = static fn (int $edge): array => self::crossing($ax, $ay, $bx, $by, $edge < 2 ? 0 : 1, $box[[0, 2, 1, 3][$edge]]);
        return [...($in < 0 ? [$ax, $ay] : $at($in)), ...($out < 0 ? [$bx, $by] : $at($out))];
    }

    /**
     * Where the line through a and b crosses x = v (axis 0) or y = v (axis 1).
     * Reckoned from the end nearer to the crossing: from an end at 1e300 the
     * sum would lose every digit that matters on the canvas.
     * @return array{0: float, 1: float}
     */
    private static function crossing(float $ax, float $ay, float $bx, float $by, int $axis, float $v): array
    {
        if (abs(($axis === 0 ? $bx : $by) - $v) < abs(($axis === 0 ? $ax : $ay) - $v)) {
            [$ax, $ay, $bx, $by] = [$bx, $by, $ax, $ay];
        }
        // Slopes from halves, so that the difference of two ends near the largest float stays finite.
        return $axis === 0 ? [$v, $ay + ($v - $ax) * (($by / 2 - $ay / 2) / ($bx / 2 - $ax / 2))]
            : [$ax + ($v - $ay) * (($bx / 2 - $ax / 2) / ($by / 2 - $ay / 2)), $v];
    }
}
