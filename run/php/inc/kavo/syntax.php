<?php
// What a syntax error most probably means, and the line to fix. The
// interpreter stops at the first token that cannot follow what came before:
// for a missing ";" that is the first word of the NEXT line, and for a string
// or bracket left open it is the end of the file. Looking at the tokens
// around that place finds the line the learner has to change; the
// interpreter's own words follow the guess.

final class KavoSyntax
{
    /** Tokens after which a statement could have ended. */
    private const ENDS_A_VALUE = [')', ']', '"', T_STRING, T_VARIABLE, T_LNUMBER, T_DNUMBER,
        T_CONSTANT_ENCAPSED_STRING, T_INC, T_DEC, T_BREAK, T_CONTINUE, T_RETURN];
    /** Tokens that are a value on their own. */
    private const VALUES = [T_STRING, T_VARIABLE, T_LNUMBER, T_DNUMBER, T_CONSTANT_ENCAPSED_STRING];
    private const CLOSERS = ['(' => ')', '[' => ']', '{' => '}'];

    /**
     * @return array{0: string, 1: int} the message and the line to report
     */
    public static function explain(string $message, string $file, int $line): array
    {
        // The tokenizer is loaded only now: a run starts without it.
        $source = Kavo::quietly(static fn () => file_get_contents($file));
        if (!is_string($source) || !KavoLearner::tokenizer()) {
            return [$message, $line];
        }
        $tokens = self::tokens($source);
        $open = self::unclosedString($tokens);
        if ($open !== null && $open <= $line) {
            return [self::with('the text in quotes that starts on this line is never closed:'
                . ' a closing quote is probably missing', $message), $open];
        }
        if (preg_match("/^Unclosed '([(\\[{])' on line (\\d+)/", $message, $m)) {
            return [self::with('the "' . $m[1] . '" on this line is never closed: a "' . self::CLOSERS[$m[1]]
                . '" is probably missing', $message), (int) $m[2]];
        }
        if (!preg_match('/^syntax error, unexpected (.*?)(?:, expecting (.*))?$/s', $message, $m)) {
            return [$message, $line];
        }
        $expecting = $m[2] ?? '';
        $at = self::unexpectedToken($tokens, $m[1], $line);
        $before = self::previous($tokens, $at);
        if ($before === null) {
            return [$message, $line];
        }
        $for = str_contains($expecting, '";"') ? self::forWithCommas($tokens, $line) : null;
        if ($for !== null) {
            return [self::with('the three parts of "for" are separated by ";", not ",":'
                . ' for ($i = 0; $i < 10; $i++)', $message), $for];
        }
        $u = $tokens[$at] ?? null;  // null: the end of the file
        $p = $tokens[$before];
        $newLine = $u === null || $u['line'] > $p['end'] || $u['id'] === '}';
        $statementMayEnd = in_array($p['id'], self::ENDS_A_VALUE, true)
            && ($expecting === '' || str_contains($expecting, '";"'));
        if ($statementMayEnd && $newLine) {
            return [self::with('a ";" is probably missing at the end of this line', $message), $p['end']];
        }
        if ($u !== null && $u['id'] === '=' && $p['id'] === T_STRING) {
            $start = self::previous($tokens, $before);
            if ($start === null || in_array($tokens[$start]['id'], [';', '{', '}', '(', T_OPEN_TAG], true)) {
                return [self::with('the name of a variable starts with "$": write $' . $p['text'], $message),
                    $p['end']];
            }
        }
        if ($u !== null && in_array($u['id'], ['{', ';'], true) && self::openParentheses($tokens, $at) > 0) {
            return [self::with('a ")" is probably missing before "' . $u['text'] . '"', $message), $u['line']];
        }
        if ($statementMayEnd && $u !== null && in_array($u['id'], self::VALUES, true)) {
            return [self::with('a ";" is probably missing before ' . $u['text'], $message), $u['line']];
        }
        if (preg_match('/^"([)\]])"$/', $expecting, $e)) {
            if ($u !== null && !$newLine && in_array($p['id'], self::VALUES, true)
                && in_array($u['id'], self::VALUES, true)) {
                return [self::with('a "," is probably missing between ' . $p['text'] . ' and ' . $u['text'],
                    $message), $u['line']];
            }
            $where = $newLine ? 'at the end of this line' : 'before "' . ($u['text'] ?? '') . '"';
            return [self::with('a "' . $e[1] . '" is probably missing ' . $where, $message), $p['end']];
        }
        return [$message, $line];
    }

    /**
     * The first line of a flexible heredoc's body that does not begin with
     * the indentation of its closing marker (less of it, or tabs for spaces).
     */
    public static function misindentedHeredocLine(string $source): ?int
    {
        $lines = explode("\n", $source);
        $body = null;  // the first line of the body of the heredoc open now
        foreach (token_get_all($source) as $token) {
            if (!is_array($token)) {
                continue;
            }
            if ($token[0] === T_START_HEREDOC) {
                $body = $token[2] + 1;
            } elseif ($token[0] === T_END_HEREDOC && $body !== null) {
                $indent = substr($token[1], 0, strspn($token[1], " \t"));
                for ($line = $body; $line < $token[2]; $line++) {
                    $text = rtrim($lines[$line - 1] ?? '', "\r");
                    if (trim($text, " \t") !== '' && !str_starts_with($text, $indent)) {
                        return $line;
                    }
                }
                $body = null;
            }
        }
        return null;
    }

    private static function with(string $guess, string $message): string
    {
        return ucfirst($guess) . ' (PHP: ' . $message . ')';
    }

    /**
     * The significant tokens with the lines they start and end on.
     * @return list<array{id: int|string, text: string, line: int, end: int}>
     */
    private static function tokens(string $source): array
    {
        $tokens = [];
        $line = 1;
        foreach (token_get_all($source) as $token) {
            [$id, $text] = is_array($token) ? [$token[0], $token[1]] : [$token, $token];
            $end = $line + substr_count(rtrim($text, "\n"), "\n");
            if (!in_array($id, [T_WHITESPACE, T_COMMENT, T_DOC_COMMENT], true)) {
                $tokens[] = ['id' => $id, 'text' => $text, 'line' => $line, 'end' => $end];
            }
            $line += substr_count($text, "\n");
        }
        return $tokens;
    }

    /**
     * The line on which a string that never ends begins: a double quote left
     * open, or single-quoted text that runs to the end of the file.
     * @param list<array{id: int|string, text: string, line: int, end: int}> $tokens
     */
    private static function unclosedString(array $tokens): ?int
    {
        $openedAt = null;
        $heredoc = false;
        foreach ($tokens as $token) {
            if ($token['id'] === T_START_HEREDOC || $token['id'] === T_END_HEREDOC) {
                $heredoc = $token['id'] === T_START_HEREDOC;
            } elseif ($heredoc) {
                continue;
            } elseif ($token['id'] === '"') {
                $openedAt = $openedAt === null ? $token['line'] : null;
            } elseif ($openedAt === null && $token['id'] === T_ENCAPSED_AND_WHITESPACE
                && str_starts_with($token['text'], "'")) {
                return $token['line'];
            }
        }
        return $openedAt;
    }

    /**
     * The index of the token the interpreter could not take, the token count
     * for the end of the file. The message names its line and text only: of
     * the tokens on that line showing that text, the first one that follows
     * a value is taken, since a value is what most often makes the next token
     * unexpected.
     * @param list<array{id: int|string, text: string, line: int, end: int}> $tokens
     */
    private static function unexpectedToken(array $tokens, string $what, int $line): int
    {
        if ($what === 'end of file') {
            return count($tokens);
        }
        $quoted = preg_match('/"(.*)"$/s', $what, $m) ? $m[1] : '';
        $first = null;
        $candidates = [];
        foreach ($tokens as $i => $token) {
            if ($token['line'] === $line) {
                $first ??= $i;
                if ($quoted === '' || str_starts_with(trim($token['text'], '"\''), $quoted)) {
                    $candidates[] = $i;
                }
            }
        }
        foreach ($candidates as $i) {
            if ($i > 0 && in_array($tokens[$i - 1]['id'], self::ENDS_A_VALUE, true)) {
                return $i;
            }
        }
        return $candidates[0] ?? $first ?? count($tokens);
    }

    /**
     * How many "(" are still open before token $index, counted from the start of its line.
     * @param list<array{id: int|string, text: string, line: int, end: int}> $tokens
     */
    private static function openParentheses(array $tokens, int $index): int
    {
        $open = 0;
        for ($i = $index - 1; $i >= 0 && $tokens[$i]['line'] === $tokens[$index]['line']; $i--) {
            $open += match ($tokens[$i]['id']) {
                '(' => 1,
                ')' => -1,
                default => 0,
            };
        }
        return $open;
    }

    /**
     * The line of a "for" around line $line whose parts are split by ","
     * where ";" belongs: "for ($i = 0, $i < 10, $i++)". (A "," inside a part
     * is no mistake: "for ($i = 0, $j = 9; ...)".)
     * @param list<array{id: int|string, text: string, line: int, end: int}> $tokens
     */
    private static function forWithCommas(array $tokens, int $line): ?int
    {
        foreach ($tokens as $i => $token) {
            if ($token['id'] !== T_FOR || $token['line'] > $line || ($tokens[$i + 1]['id'] ?? null) !== '(') {
                continue;
            }
            [$depth, $commas, $semicolons, $last] = [0, 0, 0, $token['line']];
            for ($j = $i + 1; isset($tokens[$j]) && !($depth === 1 && $tokens[$j]['id'] === ')'); $j++) {
                $id = $tokens[$j]['id'];
                $depth += match ($id) {
                    '(', '[' => 1,
                    ')', ']' => -1,
                    default => 0,
                };
                $commas += $depth === 1 && $id === ',' ? 1 : 0;
                $semicolons += $depth === 1 && $id === ';' ? 1 : 0;
                $last = $tokens[$j]['end'];
                if ($id === '{' || $id === '}') {
                    break;
                }
            }
            if ($last >= $line && $commas > 0 && $semicolons < 2) {
                return $token['line'];
            }
        }
        return null;
    }

    /** @param list<array{id: int|string, text: string, line: int, end: int}> $tokens */
    private static function previous(array $tokens, int $index): ?int
    {
        return $index > 0 && isset($tokens[$index - 1]) ? $index - 1 : null;
    }
}
