<?php
// save_picture(): the picture drawn so far kept as a PNG file beside the
// script. The file is written under a name of its own and then renamed over
// the one asked for, so a link of that name is never followed and a file of
// that name is only ever replaced by a whole picture.

final class KavoSave
{
    /** The script's folder: the working directory when the script starts. */
    public static string $dir = '';

    public static function save(mixed $file): void
    {
        $function = 'save_picture';
        if (!is_string($file) || $file === '') {
            Kavo::fail($function, 'the file name must be words like "picture.png", got ' . Kavo::describe($file));
        }
        if (str_contains($file, '/') || str_contains($file, "\0") || str_starts_with($file, '.')
            || strlen($file) > 255 || strcasecmp(substr($file, -4), '.png') !== 0 || strlen($file) === 4) {
            Kavo::fail($function, 'the file name must be a name like "picture.png", without a folder, got '
                . Kavo::describe($file));
        }
        // The live picture runs the script as it is typed: nothing is kept then.
        if (($GLOBALS['_MAIN']['live'] ?? false) === true) {
            return;
        }
        if (self::$dir === '' || (Kavo::$tmpDir !== '' && realpath(Kavo::$tmpDir) === realpath(self::$dir))) {
            Kavo::fail($function, 'your script is not saved yet, so ' . Kavo::describe($file)
                . ' has no folder to go to: save the script first');
        }
        $path = self::$dir . '/' . $file;
        if (is_link($path) || is_dir($path)) {
            Kavo::fail($function, Kavo::describe($file) . ' beside your script is a '
                . (is_link($path) ? 'link' : 'folder') . ', not a picture: choose another name');
        }
        $new = self::$dir . '/.' . $file . '.' . bin2hex(random_bytes(6)) . '.new';
        $reserved = Kavo::quietly(static fn () => fopen($new, 'xb'));  // fails on anything there, a link included
        $ok = $reserved !== false && fclose($reserved) && Kavo::writePng($new, true)
            && Kavo::quietly(static fn () => rename($new, $path));
        if (!$ok) {
            Kavo::quietly(static fn () => unlink($new));
            Kavo::fail($function, Kavo::describe($file) . ' could not be written beside your script');
        }
    }
}

KavoSave::$dir = rtrim((string) getcwd(), '/');

/** Saves the picture drawn so far as a PNG file beside the script. */
function save_picture($file = null): void
{
    KavoSave::save($file);
}
