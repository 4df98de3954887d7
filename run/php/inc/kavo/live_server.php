<?php
// The live picture's server. Started once in the sandbox, it holds the
// runtime's code already compiled and its libraries' declarations parsed,
// and forks a fresh copy of itself for every run the program asks for: a run
// pays neither the interpreter's start nor loading the runtime.
//
// Requests come one a line on standard input, their fields hex-encoded:
//   run <n> <folder> <working directory> [<NAME=value> ...]
//   kill <n>
// and each run that ended is told on standard output, once every process
// left in its group has been killed:
//   ended <n>
// The end of the input ends the server and every run with it.

require_once __DIR__ . '/library.php';

final class KavoLiveServer
{
    /** The runs going: their number => process. */
    private static array $runs = [];
    private static bool $ownNamespace = false;
    /** In a run's process: its folder and working directory, ending in '/'. */
    private static string $folder = '';
    private static string $workDir = '';
    /** In a run's process: what stands in for the server's standard streams. */
    private static array $nulls = [];

    /**
     * Serves requests; returns only in the process of a run, set up to run
     * its script: its own process group, the requested environment, the
     * server's streams closed. `$ownNamespace` says the server was started
     * in a sandbox's process namespace of its own.
     */
    public static function serve(bool $ownNamespace): void
    {
        self::$ownNamespace = $ownNamespace;
        KavoCairo::lib();
        // No run reaches into the server's memory through the files of /proc
        // (the sandbox's filter refuses ptrace); the runs it forks inherit it.
        self::libc()->prctl(4 /* PR_SET_DUMPABLE */, 0, 0, 0, 0);
        pcntl_async_signals(false);
        // A child's end interrupts the wait for input; the handler itself has nothing to do.
        pcntl_signal(SIGCHLD, [self::class, 'childEnded']);
        $pending = '';
        for (;;) {
            self::reap();
            $read = [STDIN];
            $write = null;
            $except = null;
            // A child that ended just before the wait began is found by the timeout.
            $ready = @stream_select($read, $write, $except, self::$runs ? 0 : null, self::$runs ? 20000 : null);
            pcntl_signal_dispatch();
            if (!$ready) {
                continue;
            }
            $chunk = fread(STDIN, 65536);
            if ($chunk === false || $chunk === '') {
                if (feof(STDIN)) {
                    self::quit();
                }
                continue;
            }
            $pending .= $chunk;
            while (($end = strpos($pending, "\n")) !== false) {
                $fields = explode(' ', substr($pending, 0, $end));
                $pending = substr($pending, $end + 1);
                if ($fields[0] === 'kill' && isset($fields[1], self::$runs[$fields[1]])) {
                    self::libc()->kill(-self::$runs[$fields[1]], SIGKILL);
                } elseif ($fields[0] === 'run' && count($fields) >= 4 && self::fork($fields)) {
                    return;
                }
            }
        }
    }

    /** The system calls the interpreter has no function for without its posix module. */
    private static function libc(): FFI
    {
        static $libc = null;
        return $libc ??= FFI::cdef('int kill(int pid, int sig); int setpgid(int pid, int pgid); void _exit(int status);'
            . ' int prctl(int option, unsigned long a, unsigned long b, unsigned long c, unsigned long d);', 'libc.so.6');
    }

    public static function childEnded(): void
    {
    }

    public static function folder(): string
    {
        return self::$folder;
    }

    public static function workDir(): string
    {
        return self::$workDir;
    }

    /** Starts a run; true in the run's own process. */
    private static function fork(array $fields): bool
    {
        $number = $fields[1];
        $decoded = array_map(static fn (string $f) => (string) @hex2bin($f), array_slice($fields, 2));
        $pid = pcntl_fork();
        if ($pid < 0) {
            self::tell($number);
            return false;
        }
        if ($pid > 0) {
            self::$runs[$number] = $pid;
            return false;
        }
        self::libc()->setpgid(0, 0);
        pcntl_signal(SIGCHLD, SIG_DFL);
        self::$runs = [];
        // The lowest free descriptor is taken: /dev/null becomes 0, then 1.
        fclose(STDIN);
        self::$nulls[] = fopen('/dev/null', 'r');
        fclose(STDOUT);
        self::$nulls[] = fopen('/dev/null', 'w');
        [self::$folder, self::$workDir] = $decoded;
        foreach (array_slice($decoded, 2) as $entry) {
            putenv($entry);
        }
        ini_set('error_log', self::$folder . KavoRunFiles::ERROR_LOG);
        // Once its output is written nothing of a run is left to do but to free
        // what the interpreter holds, which costs a forked copy more than the
        // run itself: the process ends at once.
        KavoOutput::afterLast([self::class, 'end']);
        return true;
    }

    public static function end(): void
    {
        self::libc()->_exit(0);
    }

    /** Tells of every run that ended, once nothing of its group is left. */
    private static function reap(): void
    {
        while (($pid = pcntl_waitpid(-1, $status, WNOHANG)) > 0) {
            $number = array_search($pid, self::$runs, true);
            if ($number === false) {
                continue;
            }
            unset(self::$runs[$number]);
            // What the run started and left in its group goes with it.
            self::libc()->kill(-$pid, SIGKILL);
            self::killOrphans();
            self::tell((string) $number);
        }
    }

    /**
     * Processes a run left behind outside its group (a daemon's double fork)
     * have been handed to the sandbox's first process: they are ended too.
     */
    private static function killOrphans(): void
    {
        // Only in the sandbox's own process namespace, where the server is
        // its first process or comes right after it: elsewhere the processes
        // handed to the first process are not the runs' but the system's.
        $self = getmypid();
        if (!self::$ownNamespace || $self > 2) {
            return;
        }
        foreach (glob('/proc/[0-9]*', GLOB_NOSORT | GLOB_ONLYDIR) ?: [] as $dir) {
            $pid = (int) basename($dir);
            if ($pid <= 1 || $pid === $self) {
                continue;
            }
            $status = @file_get_contents($dir . '/status', false, null, 0, 4096);
            if (is_string($status) && preg_match('/^PPid:\s+1$/m', $status)) {
                self::libc()->kill($pid, SIGKILL);
            }
        }
    }

    private static function tell(string $number): void
    {
        fwrite(STDOUT, "ended $number\n");
    }

    private static function quit(): void
    {
        foreach (self::$runs as $pid) {
            self::libc()->kill(-$pid, SIGKILL);
        }
        exit(0);
    }
}
