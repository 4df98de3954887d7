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
    /** More than Velinto shows; what lies beyond is not kept, so an endless echo costs no memory. */
    private const KEEP = 2 * 1024 * 1024;
    /** The buffer passes what it holds on whenever it holds this much. */
    private const CHUNK = 64 * 1024;

    private static string $kept = '';
    /** Set once the script and everything it left to run at its end have run. */
    private static bool $ending = false;
    /** Called after the last output is written at the run's end. */
    private static array $afterLast = [self::class, 'endAtOnce'];

    public static function start(): void
    {
        ob_start([self::class, 'collect'], self::CHUNK);
        // The buffer's last call at the run's end follows every shutdown function.
        register_shutdown_function([self::class, 'ending']);
    }

    public static function ending(): void
    {
        self::$ending = true;
    }

    /**
     * What a run that has nothing more to do after its output ends with: a
     * static method, [class, name] (the runtime makes no object that a
     * script could count). endAtOnce() unless another is given.
     */
    public static function afterLast(array $then): void
    {
        self::$afterLast = $then;
    }

    /** The buffer's handler: keeps the output, and passes nothing on. */
    public static function collect(string $buffer, int $phase): string
    {
        if (!($phase & PHP_OUTPUT_HANDLER_CLEAN) && strlen(self::$kept) < self::KEEP) {
            self::$kept .= substr($buffer, 0, self::KEEP - strlen(self::$kept));
        }
        if ($phase & PHP_OUTPUT_HANDLER_FINAL) {
            // An exception that a shutdown function of the script's left uncaught ends the shutdown
            // functions, the runtime's last one too: its picture and its tidied log come from here
            // then (once written, only what was logged since is tidied). Not for a buffer that the
            // script ended itself before its end: it may draw on.
            if (self::$ending) {
                Kavo::writePicture();
            }
            self::write();
            self::reportPrintedCode();
            if (self::$ending) {
                call_user_func(self::$afterLast);
            }
        }
        return '';
    }

    /**
     * The run's end once its picture, output and log are written: all that
     * the interpreter has left to do is to free what it holds, which takes
     * a small run's process longer than some of its drawing. The streams the
     * script left open are closed first (a compressing one writes its end
     * then), and the C library's buffers are written. Only when the script
     * ran to its end and no error stopped what ran after it: the
     * interpreter would end with status 0 then. Any other run (exit, die, a
     * fatal error) ends as the interpreter ends it, with its own status.
     */
    public static function endAtOnce(): void
    {
        $last = error_get_last();
        $fatal = E_ERROR | E_PARSE | E_CORE_ERROR | E_COMPILE_ERROR | E_USER_ERROR | E_RECOVERABLE_ERROR;
        if (!KavoScript::ended() || ($last !== null && ($last['type'] & $fatal))) {
            return;
        }
        foreach (get_resources('stream') as $stream) {
            Kavo::quietly(static fn () => fclose($stream));
        }
        $libc = FFI::cdef('void _exit(int status); int fflush(void *stream);');
        $libc->fflush(null);
        $libc->_exit(0);
    }

    private static function write(): void
    {
        if (self::$kept === '' || Kavo::$tmpDir === '' || is_link(rtrim(Kavo::$tmpDir, '/'))) {
            return;
        }
        // A new file: never one that something else put there under this name.
        $path = Kavo::$tmpDir . KavoRunFiles::OUTPUT;
        $file = Kavo::quietly(static function () use ($path) {
            unlink($path);
            return fopen($path, 'xb');
        });
        if ($file !== false) {
            fwrite($file, self::$kept);
            fclose($file);
        }
    }

    /**
     * Text outside "<?php ... ?>" is printed, not run. When what the script
     * printed looks like code (a call ended by ";", a $variable), that is
     * what happened: to a script without "<?php", which prints itself and
     * draws nothing, or to the lines after a "?>".
     */
    private static function reportPrintedCode(): void
    {
        $code = '/\w\s*\([^\n]*\)\s*;|\$[A-Za-z_]/';
        $printed = substr(self::$kept, 0, 65536);
        if (!preg_match($code, $printed)) {
            return;
        }
        $script = KavoLearner::script();
        if ($script === null) {
            return;
        }
        $line = KavoLearner::printedCodeLine($script, $printed, $code);
        if ($line !== null) {
            Kavo::log('Warning', 'This line comes after ?>, so PHP printed it instead of running it', $script, $line);
        } elseif (!Kavo::$drawn) {
            self::reportMissingOpenTag($script);
        }
    }

    /** A script without "<?php" is text to the interpreter: it prints itself. */
    private static function reportMissingOpenTag(string $script): void
    {
        $start = Kavo::quietly(static fn () => file_get_contents($script, false, null, 0, 64));
        if ($start === false || preg_match('/^\s*<\?(php|=)/i', $start)) {
            return;
        }
        Kavo::log('Fatal error', 'The script must start with <?php, or PHP prints it instead of running it',
            $script, 1);
    }
}
