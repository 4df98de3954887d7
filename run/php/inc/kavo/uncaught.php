<?php
// The entry of the fatal error that ended a script, as the interpreter logged
// it (an uncaught exception over several lines, with its trace and the
// exceptions it was chained to), made one line at the learner's place.

final class KavoUncaught
{
    /**
     * The entry of the fatal error that ended the script, in words a learner
     * can act on, at the line to fix (KavoLearner); after it, when that line
     * lies in a function of the learner's, the line that called it.
     */
    public static function tidy(string $text): string
    {
        $last = error_get_last();
        if ($last === null || !in_array($last['type'], [E_ERROR, E_PARSE, E_COMPILE_ERROR], true)) {
            return $text;
        }
        $level = $last['type'] === E_PARSE ? 'Parse error' : 'Fatal error';
        $entry = 'PHP ' . $level . ':  ' . $last['message'] . ' in ' . $last['file'] . ' on line ' . $last['line'];
        $at = strpos($text, $entry);
        if ($at === false) {
            return $text;  // tidied already
        }
        [$message, $file, $line] = [$last['message'], $last['file'], $last['line']];
        $cause = '';
        $caller = null;
        if ($last['type'] === E_ERROR && str_starts_with($message, 'Uncaught ')) {
            // "Uncaught <Class>: <message> in <file>:<line>\nStack trace:\n#0 <file>(<line>): ...", and for
            // a chain, the exceptions it holds first: "...\n\nNext <Class>: <message> in ...". The
            // last one is the one the learner threw last; the one before it caused it.
            $chain = explode("\n\nNext ", substr($message, strlen('Uncaught ')));
            $message = 'Uncaught ' . array_pop($chain);
            if ($chain !== []) {
                $cause = (string) array_pop($chain);  // "<Class>: <message> in <file>:<line>\nStack trace: ..."
                $cause = preg_match('/^(.*) in [^\n]*:\d+\nStack trace:/s', $cause, $m) ? $m[1] : $cause;
            }
            $where = ' in ' . $file . ':' . $line . "\nStack trace:\n";
            $cut = strpos($message, $where);
            $trace = $cut === false ? '' : substr($message, $cut + strlen($where));
            $message = $cut === false ? preg_replace('/\n\s*thrown$/', '', $message) : substr($message, 0, $cut);
            // "#<n> <file>(<line>): <function>(...)", or "#<n> [internal function]: <function>(...)".
            preg_match_all('/^#\d+ (?:(.+)\((\d+)\)|\[internal function\]): (?:[\w\\\\]+(?:->|::))?([\w\\\\{}]+)\(/m',
                $trace, $calls, PREG_SET_ORDER);
            $frames = array_map(static fn (array $m): array => $m[1] === ''
                ? ['function' => $m[3]] : ['file' => $m[1], 'line' => (int) $m[2], 'function' => $m[3]], $calls);
            // The frames from the place it was thrown outwards: where it was thrown, then its callers.
            array_unshift($frames, ['file' => $file, 'line' => $line]);
            [$file, $line, , $place] = Kavo::learnerPlace($frames, $file, $line);
            $caller = KavoLearner::callerOf($frames, $place, (string) $message);
        } elseif ($last['type'] !== E_ERROR && !Kavo::isLearnerFile($file)) {
            // A parse error that the interpreter names no file for ("Unknown", "[no active file]"),
            // or the runtime's file that included the script.
            [$file, $line] = KavoLearner::parseErrorPlace() ?? [$file, $line];
        }
        [$message, $line] = KavoLearner::explainFatal($last['type'], Kavo::oneLine((string) $message), $file, $line);
        if ($cause !== '') {
            $message .= ' (caused by ' . self::shorten(Kavo::oneLine($cause), 80) . ')';
        }
        $lineStart = strrpos(substr($text, 0, $at), "\n");
        $lineStart = $lineStart === false ? 0 : $lineStart + 1;
        $stamp = substr($text, $lineStart, $at - $lineStart);  // "[<time>] "
        $called = $caller === null ? '' : "\n" . $stamp . self::entry($level, $caller[2] . '() was called here',
            $caller[0], $caller[1]);
        return substr($text, 0, $at) . self::entry($level, $message, $file, $line) . $called
            . substr($text, $at + strlen($entry));
    }

    /**
     * The text of an entry after its time stamp; without a place when it is
     * in no file of the learner's: the runtime's files, or none at all.
     */
    private static function entry(string $level, string $message, string $file, int $line): string
    {
        $place = Kavo::isLearnerFile($file) ? ' in ' . $file . ' on line ' . $line : '';
        return 'PHP ' . $level . ':  ' . Kavo::oneLine($message) . $place;
    }

    /** At most $max characters of $text, "..." at the end when it was cut. */
    private static function shorten(string $text, int $max): string
    {
        return preg_match('/^(.{' . ($max - 3) . '}).{4}/su', $text, $m) ? $m[1] . '...' : $text;
    }
}
