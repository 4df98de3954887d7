<?php
// The learner's script shares the global scope with the bootstrap, whose
// $tmp and $_MAIN it may overwrite or unset like any variable of its own (the
// swap idiom "$tmp = $a; $a = $b; $b = $tmp;"). The runtime takes what it
// needs of them before the script runs, and gives the bootstrap its own $tmp
// back after it: nothing a script does to them changes the run.
//
// The bootstrap includes the script by the temporary script's name through the
// include path. The prefix puts the runtime's folder script/ in front, so
// that name finds script/__temp__.php first: it runs the learner's file at
// the top level, right after the bootstrap gave $_MAIN['tmpdir'], and hands
// an exception that nothing caught to the script's own exception handler, as
// plain PHP does (the interpreter does not call it for code run with -r).

final class KavoScript
{
    /** The include path the bootstrap gave, back in place while the script runs. */
    private static string $includePath = '';
    /** The bootstrap's $tmp: the folder it goes back to when the run ends. */
    private static mixed $startDir = null;
    /** The script's own $tmp, while the bootstrap's is lent back to it: [value] or [] when unset. */
    private static ?array $scriptTmp = null;
    /** Set once the script has run to its end (no exit, die or error stopped it). */
    private static bool $ended = false;

    /** Called by the prefix, after everything else: the next include finds script/__temp__.php. */
    public static function start(): void
    {
        self::$startDir = $GLOBALS['tmp'] ?? null;
        self::$includePath = (string) get_include_path();
        set_include_path(__DIR__ . '/script');
    }

    /** Called by script/__temp__.php before the learner's file: $_MAIN['tmpdir'] is given now. */
    public static function begin(): void
    {
        set_include_path(self::$includePath);
        $dir = $GLOBALS['_MAIN']['tmpdir'] ?? null;
        Kavo::$tmpDir = is_string($dir) ? $dir : '';
    }

    /**
     * The learner's file: in the working directory, which the bootstrap made
     * the run directory, or in the include path's folder when a run works in
     * another folder than the one holding its script.
     */
    public static function learnerFile(): string
    {
        $path = self::$includePath;
        $cwd = getcwd();
        if ($path === '.' || $path === '' || $cwd === false || realpath($path) === $cwd) {
            return './' . KavoRunFiles::TEMP_SCRIPT;
        }
        return rtrim($path, '/') . '/' . KavoRunFiles::TEMP_SCRIPT;
    }

    /** An exception the script did not catch: its own handler's, as in plain PHP, or the interpreter's. */
    public static function uncaught(Throwable $uncaught): never
    {
        unset($GLOBALS['kavoUncaught']);
        $handler = set_exception_handler(null);
        set_exception_handler($handler);
        if ($handler === null) {
            self::messagesAsText($uncaught);
            throw $uncaught;
        }
        call_user_func($handler, $uncaught);  // an exception it throws is uncaught, as in plain PHP
        exit(255);
    }

    /**
     * An exception whose message is no text (a subclass set it to a list or
     * an object) cannot be written by the interpreter: it would log the
     * failure of that instead, in no file and on no line. Such a message
     * becomes a picture of the value, for the exception and those it holds.
     */
    private static function messagesAsText(Throwable $uncaught): void
    {
        for ($e = $uncaught, $depth = 0; $e !== null && $depth < 100; $e = $e->getPrevious(), $depth++) {
            $message = new ReflectionProperty($e instanceof Exception ? Exception::class : Error::class, 'message');
            $value = $message->getValue($e);
            if (!is_string($value) && !(is_object($value) && method_exists($value, '__toString'))) {
                $message->setValue($e, '(the message is not text but ' . Kavo::describe($value) . ')');
            }
        }
    }

    /** Called by the suffix: the bootstrap's last statement goes back to the folder it started in. */
    public static function end(): void
    {
        self::$ended = true;
        self::$scriptTmp = array_key_exists('tmp', $GLOBALS) ? [$GLOBALS['tmp']] : [];
        unset($GLOBALS['tmp']);  // a reference the script made to it stays untouched
        $GLOBALS['tmp'] = self::$startDir;
    }

    /** Whether the script ran to its end: the suffix ran. */
    public static function ended(): bool
    {
        return self::$ended;
    }

    /** At shutdown: the script's own $tmp again, for its shutdown functions and destructors. */
    public static function restoreScriptTmp(): void
    {
        if (self::$scriptTmp === null) {
            return;
        }
        unset($GLOBALS['tmp']);
        if (self::$scriptTmp !== []) {
            $GLOBALS['tmp'] = self::$scriptTmp[0];
        }
        self::$scriptTmp = null;
    }
}
