<?php
// What the script printed (echo, print_r, var_dump, text outside <?php):
// collected in an output buffer instead of the interpreter's standard output,
// which goes nowhere, and written as output.txt into $_MAIN['tmpdir'] for
// Velinto to show under the picture.
//
// The buffer ends after everything else a script can run at its end
// (shutdown functions, destructors), also after exit and die, so the file is
// written from the buffer's last call.

final class KavoOutput
{
    public const FILE = 'output.txt';
    /** More than Velinto shows; what lies beyond is not kept, so an endless echo costs no memory. */
    private const KEEP = 2 * 1024 * 1024;
    /** The buffer passes what it holds on whenever it holds this much. */
    private const CHUNK = 64 * 1024;

    private static string $kept = '';

    public static function start(): void
    {
        ob_start([self::class, 'collect'], self::CHUNK);
    }

    /** The buffer's handler: keeps the output, and passes nothing on. */
    public static function collect(string $buffer, int $phase): string
    {
        if (!($phase & PHP_OUTPUT_HANDLER_CLEAN) && strlen(self::$kept) < self::KEEP) {
            self::$kept .= substr($buffer, 0, self::KEEP - strlen(self::$kept));
        }
        if ($phase & PHP_OUTPUT_HANDLER_FINAL) {
            self::write();
            self::reportMissingOpenTag();
        }
        return '';
    }

    private static function write(): void
    {
        $dir = $GLOBALS['_MAIN']['tmpdir'] ?? null;
        if (self::$kept === '' || !is_string($dir) || $dir === '' || is_link(rtrim($dir, '/'))) {
            return;
        }
        // A new file: never one that something else put there under this name.
        $path = $dir . self::FILE;
        @unlink($path);
        $file = @fopen($path, 'xb');
        if ($file !== false) {
            fwrite($file, self::$kept);
            fclose($file);
        }
    }

    /**
     * A script without "<?php" is text to the interpreter: it prints itself
     * and draws nothing. When what it printed looks like code (a call ended
     * by ";", a $variable), that is what happened.
     */
    private static function reportMissingOpenTag(): void
    {
        if (Kavo::$drawn || !preg_match('/\w\s*\([^\n]*\)\s*;|\$[A-Za-z_]/', substr(self::$kept, 0, 65536))) {
            return;
        }
        $script = KavoLearner::script();
        $start = $script === null ? false : @file_get_contents($script, false, null, 0, 64);
        if ($start === false || preg_match('/^\s*<\?(php|=)/i', $start)) {
            return;
        }
        Kavo::log('Fatal error', 'The script must start with <?php, or PHP prints it instead of running it',
            $script, 1);
    }
}
