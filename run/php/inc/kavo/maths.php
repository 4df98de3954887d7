<?php
// Maths a drawing needs: random numbers (repeatable with a seed), mapping a
// value from one range to another, degrees and radians.

/**
 * A random number from $min to $max: a whole number (both ends included)
 * when both are whole numbers, otherwise a decimal number.
 */
function random($min = null, $max = null): int|float
{
    $low = Kavo::number($min, 'random', 'the smallest value');
    $high = Kavo::number($max, 'random', 'the largest value');
    if ($low > $high) {
        [$low, $high] = [$high, $low];
    }
    if (is_int($min) && is_int($max)) {
        return mt_rand((int) $low, (int) $high);
    }
    return $low + mt_rand() / (mt_getrandmax() + 1) * ($high - $low);
}

/** Makes random() give the same numbers on every run: the same seed, the same picture. */
function random_seed($seed = null): void
{
    mt_srand((int) Kavo::number($seed, 'random_seed', 'the seed'));
}

/** Moves $value from the range from_low..from_high to the same place in to_low..to_high. */
function map($value = null, $from_low = null, $from_high = null, $to_low = null, $to_high = null): float
{
    $v = Kavo::number($value, 'map', 'the value');
    $a = Kavo::number($from_low, 'map', 'from_low');
    $b = Kavo::number($from_high, 'map', 'from_high');
    $c = Kavo::number($to_low, 'map', 'to_low');
    $d = Kavo::number($to_high, 'map', 'to_high');
    if ($a == $b) {
        Kavo::fail('map', 'from_low and from_high are both ' . Kavo::describe($from_low) . ': the first range is empty');
    }
    return $c + ($v - $a) * ($d - $c) / ($b - $a);
}

/** Degrees to radians, for sin() and cos(): radians(180) is pi. */
function radians($degrees = null): float
{
    return deg2rad(Kavo::number($degrees, 'radians', 'the angle'));
}

/** Radians to degrees: degrees(M_PI) is 180. */
function degrees($radians = null): float
{
    return rad2deg(Kavo::number($radians, 'degrees', 'the angle'));
}
