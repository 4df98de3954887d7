<?php
// The runtime's shared state, its argument checks and its error reporting.
//
// Every problem a learner causes ends up as ONE line of err.log in the
// interpreter's own form, placed at the learner's own file and line: a wrong
// argument to a drawing function, an uncaught exception, a warning raised
// inside the runtime on the learner's behalf. Errors in the learner's files
// are left to the interpreter, which already logs them in that form.

final class Kavo
{
    public const DEFAULT_WIDTH = 400;
    public const DEFAULT_HEIGHT = 400;
    public const MAX_SIDE = 4000;
    /** The widest line, and the largest picture drawn, in pixels: anything larger is far beyond any canvas. */
    public const MAX_EXTENT = 100000;
    /** After this many logged errors the rest are dropped: the report shows only the first few. */
    private const MAX_LOGGED = 100;

    /** This runtime's directory with a trailing '/': errors raised in here belong to the learner's caller. */
    public static string $dir = '';
    /** $_MAIN['tmpdir'] as the bootstrap gave it, where temp.png and output.txt go ('' when not given). */
    public static string $tmpDir = '';
    public static int $width = self::DEFAULT_WIDTH;
    public static int $height = self::DEFAULT_HEIGHT;
    /** True once something was drawn: size() is refused from then on. */
    public static bool $drawn = false;
    private static bool $written = false;
    private static int $logged = 0;
    /** @var array<string, true> the warnings logged by the runtime itself so far */
    private static array $seen = [];
    /** The size err.log had when the run began: only what this run wrote is ever tidied. */
    private static int $logStart = 0;
    /**
     * The run directory as the program named it, and as the interpreter names
     * files in it (symbolic links resolved), when the two differ.
     */
    private static string $runDir = '';
    private static string $realRunDir = '';

    public static function start(string $dir): void
    {
        self::$dir = $dir;
        // The log is named relative to the working directory; pin it to the
        // run directory now, so that errors raised after the script changed
        // directory (or after the bootstrap's own last chdir) land there too.
        $cwd = getcwd();
        if ($cwd !== false && !str_starts_with((string) ini_get('error_log'), '/')) {
            ini_set('error_log', rtrim($cwd, '/') . '/' . ini_get('error_log'));
        }
        // The interpreter names the script by its resolved path; the program
        // knows it by the run directory it gave (the include path).
        $given = (string) get_include_path();
        if ($cwd !== false && str_ends_with($given, '/') && rtrim($cwd, '/') . '/' !== $given
            && realpath($given) === $cwd) {
            self::$runDir = $given;
            self::$realRunDir = rtrim($cwd, '/') . '/';
        }
        // The include path is a list split at ':', so a run directory whose
        // name holds one would stand for other directories, and the script's
        // include could run a file of another folder. The working directory
        // is the run directory: '.' names it whatever its name.
        if (str_contains($given, PATH_SEPARATOR)) {
            set_include_path('.');
        }
        self::$logStart = self::logSize();
        set_error_handler([self::class, 'onError']);
        // The first shutdown function runs right after the interpreter logged
        // an uncaught exception, before any of the learner's. (A method, not a
        // closure: the runtime makes no object that a script could count.)
        register_shutdown_function([self::class, 'shutdown']);
    }

    /**
     * The picture is written also when the script stops early (exit, die, an
     * uncaught exception, a fatal error); registering from inside the first
     * shutdown call puts the writer after the learner's own functions.
     */
    public static function shutdown(): void
    {
        KavoScript::restoreScriptTmp();
        self::tidyLog();
        register_shutdown_function([self::class, 'writePicture']);
    }

    /**
     * Runs the runtime's own housekeeping (files it may find missing) so that
     * no warning of it reaches the script's own error handler, which PHP
     * calls even for a silenced one.
     * @template T
     * @param callable(): T $work
     * @return T
     */
    public static function quietly(callable $work): mixed
    {
        set_error_handler([self::class, 'ignore']);
        try {
            return $work();
        } finally {
            restore_error_handler();
        }
    }

    /** An error handler that takes every error and does nothing. */
    public static function ignore(): bool
    {
        return true;
    }

    /** The size of err.log now; 0 when it is missing. Makes no closure: it also runs before the script. */
    private static function logSize(): int
    {
        set_error_handler([self::class, 'ignore']);
        clearstatcache();
        $size = (int) filesize((string) ini_get('error_log'));
        restore_error_handler();
        return $size;
    }

    /** Sets the canvas size; the white canvas itself is made when first drawn on. */
    public static function resize(int $width, int $height): void
    {
        KavoCairo::drop();
        self::$width = $width;
        self::$height = $height;
    }

    /**
     * Writes the picture drawn so far as a PNG file: compressed, or quickly
     * with its pixels stored as they are, for a file that is read back at once.
     */
    public static function writePng(string $path, bool $compress): bool
    {
        KavoGd::settle();
        $file = self::quietly(static fn () => fopen($path, 'wb'));
        if ($file === false) {
            return false;
        }
        // A write cut short (a full disk) is noted, not warned of: the caller tells it once.
        $whole = true;
        self::quietly(static function () use ($file, $compress, &$whole): void {
            KavoPng::write(static function (string $bytes) use ($file, &$whole): void {
                $whole = $whole && fwrite($file, $bytes) === strlen($bytes);
            }, $compress);
        });
        return self::quietly(static fn () => fclose($file)) && $whole;
    }

    /** Writes the canvas as temp.png into the directory the program gave; once per run. */
    public static function writePicture(): void
    {
        self::tidyLog();  // in case a shutdown function of the learner's logged more
        if (self::$written) {
            return;
        }
        self::$written = true;
        if (self::$tmpDir !== '' && !is_link(rtrim(self::$tmpDir, '/'))) {
            // a folder swapped for a link is written through by no one
            $path = self::$tmpDir . KavoRunFiles::PICTURE;
            // A picture begun and cut short: half a picture never passes for the whole one.
            // (One that could not even be opened is told by the program, as a missing file.)
            if (!self::writePng($path, false) && self::quietly(static fn () => unlink($path))) {
                error_log('PHP Fatal error:  The picture could not be written to "' . $path
                    . '": the disk is full, or the file may not grow that large. Make room on the disk and run the script again');
            }
        }
    }

    // ------------------------------------------------------------ errors

    /**
     * A wrong argument: logs one fatal error at the learner's line, naming the
     * function they called, and stops the script (the picture is still written).
     */
    public static function fail(string $function, string $message): never
    {
        $frames = debug_backtrace(DEBUG_BACKTRACE_IGNORE_ARGS);
        [$file, $line, , $at] = self::learnerPlace($frames, $frames[0]['file'] ?? '', $frames[0]['line'] ?? 0);
        self::$logged++;
        self::log('Fatal error', $function . '(): ' . KavoLearner::explainFail($function, $message, $file, $line),
            $file, $line);
        self::logCaller('Fatal error', KavoLearner::callerOf($frames, $at));
        exit(255);
    }

    public static function onError(int $level, string $message, string $file, int $line): bool
    {
        if (!self::isRuntimeFile($file)) {
            KavoLearner::noteWarning($message, $file, $line);  // also when silenced: the value is missing all the same
        }
        if (!(error_reporting() & $level)) {
            return false;  // silenced with @: the interpreter stays quiet
        }
        if (self::$logged >= self::MAX_LOGGED) {
            return true;
        }
        self::$logged++;
        $frames = debug_backtrace(DEBUG_BACKTRACE_IGNORE_ARGS);
        if (!self::isRuntimeFile($file)) {
            // The place itself, then the calls that led there (the first frame is this handler's).
            $frames = array_merge([['file' => $file, 'line' => $line]], array_slice($frames, 1));
            $caller = self::isLearnerFile($file) ? KavoLearner::callerOf($frames, 0) : null;
            $hinted = KavoLearner::explainWarning($message, $file);
            if ($caller === null && $hinted === $message) {
                return false;  // the interpreter logs it at the learner's line itself
            }
            $message = $hinted;
        } else {
            [$file, $line, $function, $at] = self::learnerPlace($frames, $file, $line);
            if ($function !== null && !str_starts_with($message, $function . '(')) {
                $message = $function . '(): ' . $message;
            }
            $caller = KavoLearner::callerOf($frames, $at);
        }
        // A warning repeated in a loop is logged once, as the interpreter does with its own.
        $key = $level . ' ' . $message . ' ' . $file . ' ' . $line;
        if (!isset(self::$seen[$key])) {
            self::$seen[$key] = true;
            self::log(self::levelName($level), $message, $file, $line);
            self::logCaller(self::levelName($level), $caller);
        }
        return true;
    }

    /** @param ?array{0: string, 1: int, 2: string} $caller */
    private static function logCaller(string $level, ?array $caller): void
    {
        if ($caller !== null) {
            self::log($level, $caller[2] . '() was called here', $caller[0], $caller[1]);
        }
    }

    /**
     * Tidies what this run wrote to err.log:
     * - Run with -r, the interpreter logs an uncaught exception itself, over
     *   several lines with a trace, at the place it was thrown (maybe inside
     *   the runtime). That entry becomes one line at the learner's place,
     *   keeping its time stamp (KavoUncaught).
     * - Files in the run directory are named as the program named that
     *   directory, also when the interpreter resolved a symbolic link in it.
     */
    public static function tidyLog(): void
    {
        $path = (string) ini_get('error_log');
        if (self::logSize() <= self::$logStart) {
            return;
        }
        $text = self::quietly(static fn () => file_get_contents($path, false, null, self::$logStart));
        if ($text === false) {
            return;
        }
        $tidy = KavoUncaught::tidy($text);
        if (self::$runDir !== '') {
            $tidy = str_replace(' in ' . self::$realRunDir, ' in ' . self::$runDir, $tidy);
        }
        if ($tidy === $text) {
            return;
        }
        $handle = self::quietly(static fn () => fopen($path, 'r+'));
        if ($handle !== false) {
            ftruncate($handle, self::$logStart);
            fseek($handle, self::$logStart);
            fwrite($handle, $tidy);
            fclose($handle);
        }
    }

    /** One entry of err.log, in the interpreter's form, always on one line. */
    public static function log(string $level, string $message, string $file, int $line): void
    {
        if (self::$runDir !== '' && str_starts_with($file, self::$realRunDir)) {
            $file = self::$runDir . substr($file, strlen(self::$realRunDir));
        }
        error_log('PHP ' . $level . ':  ' . self::oneLine($message) . ' in ' . $file . ' on line ' . $line);
    }

    public static function oneLine(string $message): string
    {
        return str_replace(["\r\n", "\r", "\n", "\0"], [' ', ' ', ' ', '\\0'], $message);
    }

    private static function isRuntimeFile(string $file): bool
    {
        return self::$dir !== '' && str_starts_with($file, self::$dir);
    }

    /**
     * The innermost call made from outside the runtime: [file, line, the
     * function it called, the frame's index (-1 when there is none)].
     * @param array<int, array<string, mixed>> $frames
     * @return array{0: string, 1: int, 2: ?string, 3: int}
     */
    public static function learnerPlace(array $frames, string $file, int $line): array
    {
        foreach ($frames as $i => $frame) {
            if (isset($frame['file']) && self::isLearnerFile($frame['file'])) {
                return [$frame['file'], (int) ($frame['line'] ?? 0), $frame['function'] ?? null, $i];
            }
        }
        return [$file, $line, null, -1];
    }

    /** A file of the learner's: not the runtime's, nor the bootstrap's own line ("Command line code"). */
    public static function isLearnerFile(string $file): bool
    {
        return str_starts_with($file, '/') && !self::isRuntimeFile($file);
    }

    private static function levelName(int $level): string
    {
        return match ($level) {
            E_WARNING, E_USER_WARNING => 'Warning',
            E_NOTICE, E_USER_NOTICE => 'Notice',
            E_DEPRECATED, E_USER_DEPRECATED => 'Deprecated',
            E_RECOVERABLE_ERROR => 'Recoverable fatal error',
            default => 'Fatal error',
        };
    }

    // ------------------------------------------------------------ arguments

    /** A short, one-line picture of a value for a message: "ten", 12, a list, nothing. */
    public static function describe(mixed $value): string
    {
        if ($value === null) {
            return 'nothing';
        }
        if (is_bool($value)) {
            return $value ? 'true' : 'false';
        }
        if (is_int($value) || is_float($value)) {
            return is_nan((float) $value) ? 'NAN (not a number)'
                : (is_finite((float) $value) ? (string) $value : 'an endless number');
        }
        if (is_string($value)) {
            $text = preg_replace('/[\x00-\x1F\x7F]/', '?', $value) ?? '?';
            // More than 30 characters: the first 27 of them (bytes, when the text is no UTF-8).
            if (preg_match('/^(.{27}).{4}/su', $text, $m)) {
                $text = $m[1] . '...';
            } elseif (strlen($text) > 30 && !preg_match('//u', $text)) {
                $text = substr($text, 0, 27) . '...';
            }
            return '"' . $text . '"';
        }
        if (is_array($value)) {
            return 'a list of ' . count($value) . ' value' . (count($value) === 1 ? '' : 's');
        }
        return 'an object of class ' . get_class($value);
    }

    /** A number argument, as a float; $what names it for the message ("the radius"). */
    public static function number(mixed $value, string $function, string $what): float
    {
        if ($value === null) {
            self::fail($function, $what . ' is missing');
        }
        if ((is_int($value) || is_float($value) || (is_string($value) && is_numeric($value)))
            && is_finite((float) $value)) {
            return (float) $value;
        }
        self::fail($function, $what . ' must be a number, got ' . self::describe($value));
    }

    /** A line's thickness: not below zero, and not so wide that it could never be drawn. */
    public static function weight(mixed $value, string $function, string $what): float
    {
        $number = self::size($value, $function, $what);
        if ($number > self::MAX_EXTENT) {
            self::fail($function, $what . ' must be at most ' . self::MAX_EXTENT . ' pixels, got ' . self::describe($value));
        }
        return $number;
    }

    /** A number argument that may not be below zero (a size, a radius, a weight). */
    public static function size(mixed $value, string $function, string $what): float
    {
        $number = self::number($value, $function, $what);
        if ($number < 0) {
            self::fail($function, $what . ' must not be negative, got ' . self::describe($value));
        }
        return $number;
    }
}
