<?php
// The picture as a PNG file, written straight from the canvas's pixels
// (cairo.php) in bands of rows, so that even a picture of 4000 by 4000 pixels
// never needs a second copy of itself in memory. Uncompressed (the pixels
// stored as they are) it takes a few milliseconds; compressed it is small.

final class KavoPng
{
    /** The pixel bytes deflated at a time. */
    private const BAND_BYTES = 1 << 18;

    /**
     * Hands the PNG file of the picture to $out, piece by piece: the whole
     * picture, or its rows $first to $first + $height - 1.
     * @param callable(string): mixed $out
     */
    public static function write(callable $out, bool $compress, int $first = 0, ?int $height = null): void
    {
        $width = Kavo::$width;
        $height ??= Kavo::$height - $first;
        if (KavoCairo::$surface === null) {
            $out(self::blank($width, $height));
            return;
        }
        $out("\x89PNG\r\n\x1A\n" . self::chunk('IHDR', pack('NNCCCCC', $width, $height, 8, 6, 0, 0, 0)));
        $stream = deflate_init(ZLIB_ENCODING_DEFLATE, ['level' => $compress ? -1 : 0]);
        $stride = $width * 4;
        $rows = max(1, intdiv(self::BAND_BYTES, $stride));
        $end = $first + $height;
        for ($top = $first; $top < $end; $top += $rows) {
            $count = min($rows, $end - $top);
            $last = $top + $count === $end;
            // Every row starts with its filter byte, 0 ("none"): one before the
            // first row, then one after each row but the last.
            $band = chunk_split(KavoCairo::rowsRgba($top, $count), $stride, "\0");
            $band = ($top === $first ? "\0" : '') . ($last ? substr($band, 0, -1) : $band);
            $data = deflate_add($stream, $band, $last ? ZLIB_FINISH : ZLIB_NO_FLUSH);
            if ($data !== '') {
                $out(self::chunk('IDAT', $data));
            }
        }
        $out(self::chunk('IEND', ''));
    }

    /** The PNG file of the picture, or of its rows $first to $first + $height - 1, as a string. */
    public static function encode(bool $compress, int $first = 0, ?int $height = null): string
    {
        $png = '';
        self::write(static function (string $bytes) use (&$png): void {
            $png .= $bytes;
        }, $compress, $first, $height);
        return $png;
    }

    /**
     * A white picture, made directly: one colour in a palette, one bit per
     * pixel. For a script that drew nothing.
     */
    private static function blank(int $width, int $height): string
    {
        $row = "\0" . str_repeat("\0", intdiv($width + 7, 8));  // filter "none", then palette entry 0
        return "\x89PNG\r\n\x1A\n"
            . self::chunk('IHDR', pack('NNCCCCC', $width, $height, 1, 3, 0, 0, 0))
            . self::chunk('PLTE', "\xFF\xFF\xFF")
            . self::chunk('IDAT', (string) gzcompress(str_repeat($row, $height)))
            . self::chunk('IEND', '');
    }

    private static function chunk(string $type, string $data): string
    {
        return pack('N', strlen($data)) . $type . $data . pack('N', crc32($type . $data));
    }
}
