<?php
// Questions the program asks about a picture by running its script again:
// which drawing call last painted a pixel, what the picture looked like after
// the first N calls, which shapes one line drew, and the line of every call.
//
// The program asks through the child's environment, so the run itself is
// started exactly as any other:
//   VELINTO_SEED=<whole number>   seeds rand(), mt_rand(), shuffle(),
//                                 array_rand() and random(), so that every run
//                                 of one picture draws the same picture
//   VELINTO_PROBE=pixel <x> <y> [<n>]
//                                 which call last painted canvas pixel (x, y)
//                                 (in the picture after the first n calls)
//   VELINTO_PROBE=step <n> [<m>]  the picture after the first n calls; with m,
//                                 those after n, n + 1, ... m - 1 calls too, as
//                                 step-<k>.png beside it
//   VELINTO_PROBE=shapes <line>   the shapes the calls of one line drew
//   VELINTO_PROBE=calls           the line and function of every call
// The answers are written to probe.txt beside temp.png, one per line:
//   calls <count>
//   pixel background | pixel <line> <function> <pass> <passes> [<calling line> ...]
//   call <line> <function>                         (one per call, in order)
//   shape <pass> <path commands as in path.php>    (one per shape)
//
// A drawing call is every call of the learner's that reaches
// KavoCairo::begin(). Whether it painted the probed pixel is told exactly,
// whatever its colour: the pixel is made see-through (which the solid canvas
// never is) before the call draws, and afterwards any paint at all shows as
// some opacity there. The call's paint is then laid over the pixel's old
// colour, as Cairo would have laid it. Drawing done with GD on canvas()'s
// image shows as a change of the pixel when it is brought back in, and
// counts for the call of canvas() that handed the image out.

final class KavoProbe
{
    /** At most this many calls or shapes are listed. */
    private const MAX_ANSWERS = 100000;

    /** The question, or '' for an ordinary run. */
    private static string $mode = '';
    private static int $x = 0;
    private static int $y = 0;
    /** How many calls may draw before the script is stopped (-1: all), and the line whose shapes are wanted. */
    private static int $stopAfter = -1;
    /** The first of the steps whose pictures are written. */
    private static int $firstStep = -1;
    private static int $line = 0;
    private static ?string $script = null;

    /** How many calls drew so far, and how many of them came from each line. */
    private static int $count = 0;
    /** @var array<int, int> */
    private static array $passes = [];
    /** @var array{0: int, 1: string, 2: int, 3: list<int>} line, function, pass, calling lines of the current call */
    private static array $current = [0, '', 0, []];
    /** @var ?array{0: int, 1: string, 2: int, 3: list<int>} the call that last painted the probed pixel */
    private static ?array $painter = null;
    /** @var ?array{0: int, 1: string, 2: int, 3: list<int>} the call of canvas() whose image GD draws on */
    private static ?array $canvasCall = null;
    /** @var list<string> */
    private static array $answers = [];

    /** The picture was written early: nothing drawn later counts. */
    private static bool $stopped = false;
    /** The current call has its canvas ready: what it draws comes next. */
    private static bool $ready = false;
    /** The probed pixel's colour before the pending call drew, or null when no call is pending. */
    private static ?string $saved = null;
    /** The probed pixel's colour as last seen, to notice GD's drawing. */
    private static ?string $seen = null;

    public static function start(): void
    {
        $seed = getenv('VELINTO_SEED');
        if (is_string($seed) && preg_match('/^-?\d{1,18}$/', $seed)) {
            mt_srand((int) $seed);
        }
        $request = getenv('VELINTO_PROBE');
        $pattern = '/^(pixel (\d+) (\d+)(?: (\d+))?|step (\d+)(?: (\d+))?|shapes (\d+)|calls)$/';
        if (!is_string($request) || !preg_match($pattern, $request, $m)) {
            return;
        }
        self::$mode = strtok($request, ' ');
        [self::$x, self::$y] = [(int) ($m[2] ?? 0), (int) ($m[3] ?? 0)];
        $first = ($m[4] ?? '') . ($m[5] ?? '');
        self::$firstStep = $first === '' ? -1 : (int) $first;
        self::$stopAfter = ($m[6] ?? '') === '' ? self::$firstStep : max(self::$firstStep, (int) $m[6]);
        self::$line = (int) ($m[7] ?? 0);
        register_shutdown_function(static function (): void {
            register_shutdown_function([self::class, 'answer']);  // after the picture is written
        });
    }

    /** A drawing call begins, before the canvas is made or GD's drawing is brought in. */
    public static function begin(): void
    {
        if (self::$mode === '' || self::$stopped) {
            return;
        }
        self::finish();
        if (self::$count === 0 && self::$stopAfter >= 0) {
            self::reached(0);
        }
        self::$count++;
        self::$ready = false;
        [$line, $function, $callers] = self::learnerCall();
        $pass = self::$passes[$line] = (self::$passes[$line] ?? 0) + 1;
        self::$current = [$line, $function, $pass, $callers];
        if ($function === 'canvas') {
            self::$canvasCall = self::$current;
        }
        if (self::$mode === 'calls' && count(self::$answers) < self::MAX_ANSWERS) {
            self::$answers[] = 'call ' . $line . ' ' . $function;
        }
    }

    /** The canvas is ready for the call to draw on. */
    public static function drawing(): void
    {
        self::$ready = true;
        if (self::$mode !== 'pixel' || self::$stopped || !self::onCanvas()) {
            return;
        }
        self::noticeGd();
        self::$saved = self::pixel();
        self::setPixel("\0\0\0\0");
    }

    /** A drawing call has drawn (also called before the canvas is read or replaced). */
    public static function finish(): void
    {
        if (self::$saved !== null) {
            self::paint();
        }
        if (self::$stopAfter >= 0 && self::$ready) {
            self::$ready = false;  // each call is reached once, also when the picture is read while writing it
            self::reached(self::$count);
        }
    }

    /** The first $count calls have drawn: a step whose picture is wanted. */
    private static function reached(int $count): void
    {
        if ($count >= self::$stopAfter) {
            self::stop();
        }
        $dir = self::folder();
        if ($count >= self::$firstStep && $dir !== '') {
            Kavo::writePng($dir . 'step-' . $count . '.png', false);
        }
    }

    /** Whether the call that just drew painted the probed pixel; the pixel gets its colour back. */
    private static function paint(): void
    {
        $paint = self::pixel();
        $under = self::$saved;
        self::$saved = null;
        $alpha = ord($paint[3]);
        if ($alpha === 0) {
            self::setPixel($under);
            return;
        }
        self::$painter = self::$current;
        // The paint over the old colour; both premultiplied, the old one solid.
        $over = '';
        for ($i = 0; $i < 4; $i++) {
            $t = ord($under[$i]) * (255 - $alpha) + 128;
            $over .= chr(min(255, ord($paint[$i]) + ((($t >> 8) + $t) >> 8)));
        }
        self::setPixel($over);
    }

    /** The path of a shape being drawn, for the shapes of one line. @param list<array<int, mixed>> $path */
    public static function shape(array $path): void
    {
        if (self::$mode !== 'shapes' || self::$current[0] !== self::$line || count(self::$answers) >= self::MAX_ANSWERS) {
            return;
        }
        $words = [];
        foreach ($path as $command) {
            foreach ($command as $i => $value) {
                $words[] = $i === 0 ? $value : sprintf('%.3F', $value);
            }
        }
        self::$answers[] = 'shape ' . self::$current[2] . ' ' . implode(' ', $words);
    }

    /** Where the answers go: the run's temporary folder, '' when there is none or it was swapped for a link. */
    private static function folder(): string
    {
        $dir = Kavo::$tmpDir;
        return $dir === '' || is_link(rtrim($dir, '/')) ? '' : $dir;
    }

    /** Writes the answers beside the picture. */
    public static function answer(): void
    {
        self::finish();
        self::noticeGd();
        $dir = self::folder();
        if ($dir === '') {
            return;
        }
        $lines = ['calls ' . self::$count];
        if (self::$mode === 'pixel') {
            $p = self::$painter;
            $lines[] = $p === null ? 'pixel background'
                : rtrim('pixel ' . $p[0] . ' ' . $p[1] . ' ' . $p[2] . ' ' . self::$passes[$p[0]] . ' ' . implode(' ', $p[3]));
        }
        Kavo::quietly(static fn () => file_put_contents($dir . 'probe.txt', implode("\n", array_merge($lines, self::$answers)) . "\n"));
    }

    /** The step is reached: its picture is the picture, and the script goes no further. */
    private static function stop(): never
    {
        self::$stopAfter = -1;
        self::$stopped = true;  // what the learner's shutdown functions draw is not in the picture
        Kavo::writePicture();
        exit(0);
    }

    /**
     * The line of the learner's script that made the call, the function it
     * called there, and the lines that called the learner's own functions on
     * the way.
     * @return array{0: int, 1: string, 2: list<int>}
     */
    private static function learnerCall(): array
    {
        self::$script ??= KavoLearner::script() ?? '';
        $found = null;
        $callers = [];
        foreach (debug_backtrace(DEBUG_BACKTRACE_IGNORE_ARGS) as $frame) {
            if (($frame['file'] ?? '') !== self::$script) {
                continue;
            }
            if ($found === null) {
                $found = [(int) ($frame['line'] ?? 0), (string) ($frame['function'] ?? '')];
            } else {
                $callers[] = (int) ($frame['line'] ?? 0);
            }
        }
        return [$found[0] ?? 0, $found[1] ?? '', $callers];
    }

    /** Brings in what GD drew over the probed pixel since it was last seen. */
    private static function noticeGd(): void
    {
        if (self::$mode !== 'pixel' || !self::onCanvas()) {
            return;
        }
        $now = self::pixel();
        if (self::$seen !== null && $now !== self::$seen && self::$canvasCall !== null) {
            self::$painter = self::$canvasCall;
        }
        self::$seen = $now;
    }

    private static function onCanvas(): bool
    {
        return KavoCairo::$surface !== null && self::$x < Kavo::$width && self::$y < Kavo::$height;
    }

    /** The byte offset of the probed pixel: the surface holds the canvas turned half a turn. */
    private static function offset(): int
    {
        return ((Kavo::$height - 1 - self::$y) * Kavo::$width + (Kavo::$width - 1 - self::$x)) * 4;
    }

    private static function pixel(): string
    {
        $lib = KavoCairo::$lib;
        $lib->cairo_surface_flush(KavoCairo::$surface);
        return FFI::string($lib->cairo_image_surface_get_data(KavoCairo::$surface) + self::offset(), 4);
    }

    private static function setPixel(string $bytes): void
    {
        $lib = KavoCairo::$lib;
        FFI::memcpy($lib->cairo_image_surface_get_data(KavoCairo::$surface) + self::offset(), $bytes, 4);
        $lib->cairo_surface_mark_dirty(KavoCairo::$surface);
        self::$seen = $bytes;
    }
}
