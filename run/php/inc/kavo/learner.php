<?php
// Messages a learner can act on. The interpreter's own words for the usual
// beginner's mistakes are jargon, or point at the wrong place: a missing ";"
// is reported on the line after it, a function named like a drawing function
// names a file of the runtime. These rewrite one entry of err.log (its
// message and its line) before it is written or while the log is tidied.

final class KavoLearner
{
    /** The run directory, where the interpreter started the script. */
    private static string $runDir = '';

    public static function start(): void
    {
        self::$runDir = (string) getcwd();
    }

    /**
     * The entry of a fatal error that ended the script: a parse error, a
     * function declared twice, an uncaught exception (already one line, at
     * the learner's place, as "Uncaught <class>: <message>").
     * @return array{0: string, 1: int} the message and the line to report
     */
    public static function explainFatal(int $type, string $message, string $file, int $line): array
    {
        if ($type === E_PARSE) {
            require_once __DIR__ . '/syntax.php';  // read only for a script that needs it
            return KavoSyntax::explain($message, $file, $line);
        }
        if (preg_match('/^Cannot redeclare (\w+)\(\) \(previously declared in (.+):(\d+)\)$/', $message, $m)) {
            return [self::redeclared($m[1], $m[2], (int) $m[3], $file), $line];
        }
        if (preg_match('/^Uncaught ([\w\\\\]+): (.*)$/s', $message, $m)) {
            return [self::uncaught($m[1], $m[2], $file), $line];
        }
        return [$message, $line];
    }

    /**
     * A variable used before it was given a value, on the line last warned
     * about: [file, line, the names in the order they were warned of].
     * @var array{0: string, 1: int, 2: list<string>}
     */
    private static array $unset = ['', 0, []];

    /** A warning at a learner's line: "Undefined variable $radius" is kept for the call on that line. */
    public static function noteWarning(string $message, string $file, int $line): void
    {
        if (!preg_match('/^Undefined variable \$(\w+)$/', $message, $m)) {
            return;
        }
        if (self::$unset[0] !== $file || self::$unset[1] !== $line) {
            self::$unset = [$file, $line, []];
        }
        self::$unset[2][] = $m[1];
    }

    /** A wrong argument to a drawing function called at $file:$line, as the runtime words it. */
    public static function explainFail(string $function, string $message, string $file = '', int $line = 0): string
    {
        // "the radius is missing" when it was given as a variable that was never set: the
        // variable is the mistake. The arguments are checked in order, as they were evaluated.
        if (preg_match('/^(.+) is missing$/s', $message, $m) && self::$unset[0] === $file
            && self::$unset[1] === $line && self::$unset[2] !== []) {
            $name = array_shift(self::$unset[2]);
            return $m[1] . ' $' . $name . ' has no value: give $' . $name . ' a value before this line';
        }
        if (str_starts_with($function, 'image')
            && preg_match('/^there is no file (".*") beside your script$/s', $message, $m) && self::unsaved()) {
            return 'your script is not saved yet, so ' . $m[1] . ' cannot lie beside it:'
                . ' save the script first, in the folder where the picture is';
        }
        return $message;
    }

    /**
     * A warning in a learner's file: "Undefined variable $sise" names the
     * variable meant when one of a close name appears in that file.
     */
    public static function explainWarning(string $message, string $file): string
    {
        // A name of one or two letters is close to every other short name.
        if (!preg_match('/^Undefined variable \$(\w{3,})$/', $message, $m)) {
            return $message;
        }
        $source = Kavo::quietly(static fn () => file_get_contents($file, false, null, 0, 1 << 20));
        if (!is_string($source) || !preg_match_all('/\$(\w+)/', $source, $names)) {
            return $message;
        }
        $best = self::closest($m[1], array_diff(array_unique($names[1]), [$m[1], 'this', 'GLOBALS']));
        return $best === null ? $message : $message . ' (did you mean $' . $best . '?)';
    }

    /**
     * Where the learner's function holding the place at $frames[$at] was
     * called: [file, line, function] when a learner's file called it.
     * @param array<int, array<string, mixed>> $frames the place, then the calls that led there
     * @return ?array{0: string, 1: int, 2: string}
     */
    public static function callerOf(array $frames, int $at, string $message = ''): ?array
    {
        if ($at < 0 || !isset($frames[$at])) {
            return null;
        }
        $place = $frames[$at];
        // A call made at the place itself (a function of PHP's that failed there) is not the caller.
        $next = $at + 1;
        while (isset($frames[$next]['file']) && $frames[$next]['file'] === ($place['file'] ?? null)
            && ($frames[$next]['line'] ?? null) === ($place['line'] ?? null)) {
            $next++;
        }
        $call = $frames[$next] ?? null;
        if (!isset($call['file'], $call['function']) || !Kavo::isLearnerFile((string) $call['file'])
            || in_array($call['function'], ['include', 'include_once', 'require', 'require_once'], true)
            || str_contains((string) $call['function'], '{') || str_starts_with((string) $call['function'], '__')
            || str_contains($message, 'on line ' . (int) ($call['line'] ?? 0))) {  // named already
            return null;
        }
        return [(string) $call['file'], (int) ($call['line'] ?? 0), (string) $call['function']];
    }

    /**
     * A parse error the interpreter names no file of the learner's for (none,
     * or the runtime's file that included the script): [the learner's script,
     * its line] when it has one.
     */
    public static function parseErrorPlace(): ?array
    {
        $script = self::$runDir . '/' . KavoRunFiles::TEMP_SCRIPT;
        $source = Kavo::quietly(static fn () => file_get_contents($script));
        if (!is_string($source) || !self::tokenizer()) {
            return null;
        }
        try {
            token_get_all($source, TOKEN_PARSE);
        } catch (ParseError $e) {
            if (!preg_match('/^Invalid (body )?indentation/', $e->getMessage())) {
                return [$script, $e->getLine()];
            }
            // A heredoc's body beginning with a variable: the lexer names no line for it either.
            require_once __DIR__ . '/syntax.php';
            $line = KavoSyntax::misindentedHeredocLine($source);
            return $line === null ? null : [$script, $line];
        }
        return null;
    }

    /**
     * The first line after a "?>" of the script that looks like code and was
     * printed: PHP printed it instead of running it.
     */
    public static function printedCodeLine(string $script, string $printed, string $code): ?int
    {
        $source = Kavo::quietly(static fn () => file_get_contents($script, false, null, 0, 1 << 20));
        if (!is_string($source) || !self::tokenizer()) {
            return null;
        }
        $closed = false;
        foreach (token_get_all($source) as $token) {
            $id = is_array($token) ? $token[0] : $token;
            if ($id === T_CLOSE_TAG) {
                $closed = true;
            } elseif ($id === T_INLINE_HTML && $closed) {
                foreach (explode("\n", $token[1]) as $i => $text) {
                    if (preg_match($code, $text) && str_contains($printed, trim($text))) {
                        return $token[2] + $i;
                    }
                }
            } elseif ($id === T_OPEN_TAG || $id === T_OPEN_TAG_WITH_ECHO) {
                $closed = false;
            }
        }
        return null;
    }

    /** PHP's tokenizer, which a run starts without: loaded only for a script that needs it. */
    public static function tokenizer(): bool
    {
        return extension_loaded('tokenizer') || Kavo::quietly(static fn () => dl('tokenizer.so'));
    }

    /** The learner's script: the first file the bootstrap included after the runtime. */
    public static function script(): ?string
    {
        foreach (get_included_files() as $file) {
            if (!str_starts_with($file, Kavo::$dir)) {
                return $file;
            }
        }
        return null;
    }

    /**
     * The runtime's own functions, whose names a learner's function cannot take.
     * @return list<string>
     */
    public static function runtimeFunctions(): array
    {
        $names = [];
        foreach (get_defined_functions()['user'] as $name) {
            $file = (new ReflectionFunction($name))->getFileName();
            if (!str_starts_with($name, 'kavo_') && is_string($file) && str_starts_with($file, Kavo::$dir)) {
                $names[] = $name;
            }
        }
        return $names;
    }

    /**
     * The function, of the runtime or of the learner's own, whose name is
     * closest to $name when it is close enough to be a typo; a learner's
     * function by the name it was declared with ("drawHouse").
     */
    public static function closestFunction(string $name): ?string
    {
        $names = [];
        foreach (get_defined_functions()['user'] as $lower) {
            $function = new ReflectionFunction($lower);
            $file = $function->getFileName();
            if (is_string($file) && (!str_starts_with($file, Kavo::$dir) || !str_starts_with($lower, 'kavo_'))) {
                $names[$lower] = $function->getName();
            }
        }
        $best = self::closest(strtolower($name), array_keys($names));
        return $best === null ? null : $names[$best];
    }

    /**
     * The candidate closest to $name, when it is close enough to be a typo.
     * @param iterable<string> $candidates
     */
    private static function closest(string $name, iterable $candidates): ?string
    {
        $best = null;
        $bestDistance = max(1, intdiv(strlen($name), 3)) + 1;
        foreach ($candidates as $candidate) {
            $distance = levenshtein($name, $candidate);
            if ($distance < $bestDistance) {
                [$best, $bestDistance] = [$candidate, $distance];
            }
        }
        return $best;
    }

    private static function redeclared(string $name, string $firstFile, int $firstLine, string $file): string
    {
        if (str_starts_with($firstFile, Kavo::$dir)) {
            return $name . '() is already a drawing function: your own function needs another name';
        }
        // "previously declared in /dir/file.php:3" would end the message at its " in ".
        $where = $firstFile === $file ? 'on line ' . $firstLine : 'in ' . basename($firstFile) . ', line ' . $firstLine;
        return 'Cannot redeclare ' . $name . '(): a function of that name is already declared ' . $where;
    }

    private static function uncaught(string $class, string $message, string $file): string
    {
        // "passed in /dir/__temp__.php on line 3": the learner's own file needs no name.
        $message = str_replace(' in ' . $file . ' on line ', ' on line ', $message);
        $message = preg_replace('/(, called on line \d+) and defined$/', '$1', $message) ?? $message;
        if (preg_match('/^Call to undefined function (\w+)\(\)$/', $message, $m)) {
            $best = self::closestFunction($m[1]);
            if ($best !== null) {
                $message .= ' (did you mean ' . $best . '()?)';
            }
        } elseif (preg_match('/^Unsupported operand types: (string \+ \w+|\w+ \+ string)$/', $message)) {
            $message .= ' (text is joined with "." in PHP, not "+": "Score: " . $score)';
        } elseif (preg_match('/^Undefined constant "(\w+)"$/', $message, $m)) {
            // A word without quotes or "$": meant as text (a colour name) or as a variable.
            $word = strtolower($m[1]);
            $meant = isset(KavoColour::NAMES[$word]) ? '"' . $m[1] . '"' : '$' . $m[1];
            $message .= ' (did you mean ' . $meant . '?)';
        }
        // The interpreter's own errors are no exceptions the learner threw.
        return (is_a($class, Error::class, true) ? 'Error: ' : 'Uncaught ' . $class . ': ') . $message;
    }

    /** The script runs from the temporary directory: it was never saved. */
    private static function unsaved(): bool
    {
        return Kavo::$tmpDir !== '' && self::$runDir !== '' && realpath(Kavo::$tmpDir) === realpath(self::$runDir);
    }
}
