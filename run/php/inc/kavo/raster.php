<?php
// Smooth (anti-aliased) shapes on top of GD.
//
// GD smooths only thin lines. Here every shape is drawn 3 times larger on a
// see-through tile covering just the shape, the tile is shrunk to the shape's
// real size (averaging 3 x 3 samples per pixel gives the soft edge),
// and the result is blended onto the canvas. Thick strokes, fills and
// see-through colours are all smooth this way.
//
// A shape is a list of operations in canvas coordinates, where (x, y) names
// the centre of pixel (x, y), so a line of weight 1 at whole numbers is crisp:
//   ['poly', [x0, y0, x1, y1, ...], colour]        a filled polygon
//   ['ellipse', cx, cy, rx, ry, colour]            a filled ellipse
// Operations overwrite each other on the tile (no blending within a shape),
// so overlapping parts of one stroke do not darken a see-through colour.

final class KavoRaster
{
    private const SCALE = 3;
    /** Tiles are cut into strips of at most this many samples, to bound memory. */
    private const MAX_SAMPLES = 1 << 20;

    /** The magnified tile, kept between shapes; only its top left part is used each time. */
    private static ?GdImage $tile = null;

    /** @param list<array<int, mixed>> $ops */
    public static function paint(array $ops): void
    {
        $canvas = Kavo::drawing();
        if ($ops === []) {
            return;
        }
        [$x0, $y0, $x1, $y1] = self::bounds($ops);
        // Canvas point v lies in pixel floor(v + 0.5).
        $left = max(0, (int) floor($x0 + 0.5));
        $top = max(0, (int) floor($y0 + 0.5));
        $right = min(Kavo::$width, (int) floor($x1 + 0.5) + 1);
        $bottom = min(Kavo::$height, (int) floor($y1 + 0.5) + 1);
        if ($left >= $right || $top >= $bottom) {
            return;  // wholly outside the canvas
        }
        $s = self::SCALE;
        $width = $right - $left;
        $rows = min($bottom - $top, max(1, intdiv(self::MAX_SAMPLES, $width * $s * $s)));
        if (self::$tile === null || imagesx(self::$tile) < $width * $s || imagesy(self::$tile) < $rows * $s) {
            $w = max($width * $s, self::$tile === null ? 0 : imagesx(self::$tile));
            $h = max($rows * $s, self::$tile === null ? 0 : imagesy(self::$tile));
            self::$tile = imagecreatetruecolor($w, $h);
            imagealphablending(self::$tile, false);
        }
        $big = self::$tile;
        for ($y = $top; $y < $bottom; $y += $rows) {
            $height = min($rows, $bottom - $y);
            // The clip keeps this shape's drawing inside the part of the tile in use.
            imagesetclip($big, 0, 0, $width * $s - 1, $height * $s - 1);
            imagefilledrectangle($big, 0, 0, $width * $s - 1, $height * $s - 1, KavoColour::CLEAR);
            foreach ($ops as $op) {
                self::replay($big, $op, $left, $y);
            }
            $small = imagecreatetruecolor($width, $height);
            imagealphablending($small, false);
            imagecopyresampled($small, $big, 0, 0, 0, 0, $width, $height, $width * $s, $height * $s);
            imagecopy($canvas, $small, $left, $y, 0, 0, $width, $height);
        }
    }

    /** A GD coordinate on the magnified tile for canvas coordinate $v of a tile starting at $origin. */
    private static function at(float $v, int $origin): int
    {
        // Canvas pixel p spans [p, p + 1) with its centre at p + 0.5; on the tile
        // that is samples [s * (p - origin), s * (p - origin + 1)).
        // Far-off points are pulled in, so that GD's whole numbers cannot overflow.
        $v = max(-1e6, min(1e6, $v));
        return (int) round(($v + 0.5 - $origin) * self::SCALE - 0.5);
    }

    /** @param array<int, mixed> $op */
    private static function replay(GdImage $tile, array $op, int $left, int $top): void
    {
        $s = self::SCALE;
        switch ($op[0]) {
            case 'poly':
                $points = [];
                foreach ($op[1] as $i => $v) {
                    $points[] = self::at($v, $i % 2 === 0 ? $left : $top);
                }
                if (count($points) >= 6) {
                    imagefilledpolygon($tile, $points, $op[2]);
                }
                break;
            case 'ellipse':
                if (max($op[3], $op[4]) > 2000) {
                    // GD walks a whole ellipse however little of it shows: a huge one
                    // goes as a polygon, which is cut to the tile.
                    self::replay($tile, ['poly', self::arcPoints($op[1], $op[2], $op[3], $op[4], 0, 360), $op[5]],
                        $left, $top);
                    break;
                }
                $w = (int) round($op[3] * 2 * $s);
                $h = (int) round($op[4] * 2 * $s);
                if ($w > 0 && $h > 0) {
                    imagefilledellipse($tile, self::at($op[1], $left), self::at($op[2], $top), $w, $h, $op[5]);
                }
                break;
        }
    }

    /**
     * @param list<array<int, mixed>> $ops
     * @return array{0: float, 1: float, 2: float, 3: float}
     */
    private static function bounds(array $ops): array
    {
        $x0 = $y0 = INF;
        $x1 = $y1 = -INF;
        foreach ($ops as $op) {
            if ($op[0] === 'poly') {
                foreach ($op[1] as $i => $v) {
                    if ($i % 2 === 0) {
                        $x0 = min($x0, $v);
                        $x1 = max($x1, $v);
                    } else {
                        $y0 = min($y0, $v);
                        $y1 = max($y1, $v);
                    }
                }
            } else {
                $x0 = min($x0, $op[1] - $op[3]);
                $x1 = max($x1, $op[1] + $op[3]);
                $y0 = min($y0, $op[2] - $op[4]);
                $y1 = max($y1, $op[2] + $op[4]);
            }
        }
        return [$x0, $y0, $x1, $y1];
    }

    // ------------------------------------------------------------ building shapes

    /**
     * The operations of a line through the points, $weight wide, with round
     * ends and round corners.
     * @param list<float> $points x0, y0, x1, y1, ...
     * @return list<array<int, mixed>>
     */
    public static function strokeOps(array $points, bool $closed, float $weight, int $colour): array
    {
        $ops = [];
        $n = intdiv(count($points), 2);
        if ($n === 0 || $weight <= 0) {
            return $ops;
        }
        $half = $weight / 2;
        $segments = $closed && $n > 2 ? $n : $n - 1;
        for ($i = 0; $i < $segments; $i++) {
            $j = ($i + 1) % $n;
            [$ax, $ay, $bx, $by] = [$points[2 * $i], $points[2 * $i + 1], $points[2 * $j], $points[2 * $j + 1]];
            $length = hypot($bx - $ax, $by - $ay);
            if ($length < 1e-9) {
                continue;
            }
            $nx = -($by - $ay) / $length * $half;
            $ny = ($bx - $ax) / $length * $half;
            $ops[] = ['poly', [$ax + $nx, $ay + $ny, $bx + $nx, $by + $ny, $bx - $nx, $by - $ny, $ax - $nx, $ay - $ny], $colour];
        }
        // Round joins and ends; a line thinner than a pixel needs none.
        if ($weight > 1.5 || $segments === 0) {
            for ($i = 0; $i < $n; $i++) {
                $ops[] = ['ellipse', $points[2 * $i], $points[2 * $i + 1], $half, $half, $colour];
            }
        }
        return $ops;
    }

    /**
     * The outline of a rectangle with rounded corners as polygon points.
     * @return list<float>
     */
    public static function roundedRect(float $x, float $y, float $width, float $height, float $radius): array
    {
        $radius = min($radius, $width / 2, $height / 2);
        if ($radius <= 0) {
            return [$x, $y, $x + $width, $y, $x + $width, $y + $height, $x, $y + $height];
        }
        $steps = max(3, min(64, (int) ceil($radius / 2)));
        $corners = [
            [$x + $width - $radius, $y + $radius, -90],
            [$x + $width - $radius, $y + $height - $radius, 0],
            [$x + $radius, $y + $height - $radius, 90],
            [$x + $radius, $y + $radius, 180],
        ];
        $points = [];
        foreach ($corners as [$cx, $cy, $start]) {
            for ($k = 0; $k <= $steps; $k++) {
                $a = deg2rad($start + 90 * $k / $steps);
                $points[] = $cx + cos($a) * $radius;
                $points[] = $cy + sin($a) * $radius;
            }
        }
        return $points;
    }

    /**
     * Points along an ellipse's arc, clockwise from $from to $to degrees.
     * @return list<float>
     */
    public static function arcPoints(float $cx, float $cy, float $rx, float $ry, float $from, float $to): array
    {
        $steps = max(8, min(720, (int) ceil(abs($to - $from) / 360 * max($rx, $ry) * 2 * M_PI / 3)));
        $points = [];
        for ($k = 0; $k <= $steps; $k++) {
            $a = deg2rad($from + ($to - $from) * $k / $steps);
            $points[] = $cx + cos($a) * $rx;
            $points[] = $cy + sin($a) * $ry;
        }
        return $points;
    }

    /**
     * Draws a shape with the current style: its inside in the fill colour,
     * then its stroke. $inner gives the inside; $ring(colour of the hole)
     * gives the stroke. The two go on one tile, unless a see-through stroke
     * lies over a fill: then the fill goes first and the stroke is blended
     * over it.
     * @param list<array<int, mixed>> $inner operations with colour null for "fill colour"
     * @param callable(int): list<array<int, mixed>> $ring the stroke's operations given the hole's colour
     */
    public static function shape(array $inner, callable $ring): void
    {
        $fill = KavoColour::$fill;
        $stroke = KavoColour::$weight > 0 ? KavoColour::$stroke : null;
        Kavo::drawing();
        if ($stroke === null) {
            if ($fill !== null) {
                self::paint(self::colour($inner, $fill));
            }
            return;
        }
        if ($fill === null || !KavoColour::isSolid($stroke)) {
            if ($fill !== null) {
                self::paint(self::colour($inner, $fill));
            }
            self::paint($ring(KavoColour::CLEAR));
            return;
        }
        self::paint(array_merge(self::colour($inner, $fill), $ring($fill)));
    }

    /**
     * @param list<array<int, mixed>> $ops
     * @return list<array<int, mixed>>
     */
    private static function colour(array $ops, int $colour): array
    {
        foreach ($ops as &$op) {
            $op[count($op) - 1] = $colour;
        }
        return $ops;
    }
}
