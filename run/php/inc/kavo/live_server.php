<?php
// The live picture's server. Started once in the sandbox, it holds the
// runtime's code already compiled and its libraries' declarations parsed,
// and forks a fresh copy of itself for every run the program asks for: a run
// pays neither the interpreter's start nor loading the runtime.
//
// Requests come one a line on the descriptor serve() is given, their fields
// hex-encoded:
//   run <n> <folder> <working directory> [<NAME=value> ...]
//   kill <n>
// and each run that ended is told on the other, once every process the run
// left in the sandbox has been killed:
//   ended <n>
// The end of the requests ends the server and every run with it.
//
// The program believes an `ended` only because no run can write one: the two
// descriptors are not the standard streams, which the sandbox's first process
// keeps (a run could open them through /proc/1/fd); a run closes them before
// its script starts; and the server is not dumpable, so that its /proc/<pid>/fd,
// its memory and ptrace are closed to the runs, which are the same user. A
// secret in the request would add nothing: a run is a copy of the server's
// memory, and whatever can reach the server's output can read it too.

require_once __DIR__ . '/library.php';

final class KavoLiveServer
{
    private const PR_SET_DUMPABLE = 4;
    private const PR_SET_CHILD_SUBREAPER = 36;

    /** The runs going: their number => process. */
    private static array $runs = [];
    private static bool $ownNamespace = false;
    /** In a run's process: its folder and working directory, ending in '/'. */
    private static string $folder = '';
    private static string $workDir = '';
    /** The requests, and where the runs' ends are told. */
    private static $requests = null;
    private static $answers = null;

    /**
     * Serves requests; returns only in the process of a run, set up to run
     * its script: its own process group, the requested environment, no
     * descriptor of the server's left. `$ownNamespace` says the server was
     * started in a sandbox's process namespace of its own; the requests come
     * on descriptor `$requests`, the runs' ends are told on `$answers`.
     */
    public static function serve(bool $ownNamespace, int $requests, int $answers): void
    {
        self::$ownNamespace = $ownNamespace;
        // Before anything is forked: every run inherits it.
        self::libc()->prctl(self::PR_SET_DUMPABLE, 0, 0, 0, 0);
        // What a run leaves behind comes back to the server, not to the
        // sandbox's first process, and is killed when the run ends.
        self::libc()->prctl(self::PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
        self::$requests = fopen("php://fd/$requests", 'r');
        self::$answers = fopen("php://fd/$answers", 'w');
        if (!self::$requests || !self::$answers) {
            exit(1);
        }
        KavoCairo::lib();
        pcntl_async_signals(false);
        // A child's end interrupts the wait for input; the handler itself has nothing to do.
        pcntl_signal(SIGCHLD, [self::class, 'childEnded']);
        $pending = '';
        for (;;) {
            self::reap();
            $read = [self::$requests];
            $write = null;
            $except = null;
            // A child that ended just before the wait began is found by the timeout.
            $ready = @stream_select($read, $write, $except, self::$runs ? 0 : null, self::$runs ? 20000 : null);
            pcntl_signal_dispatch();
            if (!$ready) {
                continue;
            }
            $chunk = fread(self::$requests, 65536);
            if ($chunk === false || $chunk === '') {
                if (feof(self::$requests)) {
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
        return $libc ??= FFI::cdef(
            'int kill(int pid, int sig); int setpgid(int pid, int pgid); void _exit(int status);'
            . 'int prctl(int option, unsigned long a2, unsigned long a3, unsigned long a4, unsigned long a5);'
            . 'int close_range(unsigned int first, unsigned int last, int flags);',
            'libc.so.6'
        );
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
            // Its group exists before the server goes on, as it would once
            // the copy set it itself: no end of another run takes it for a stray.
            self::libc()->setpgid($pid, $pid);
            self::$runs[$number] = $pid;
            return false;
        }
        self::libc()->setpgid(0, 0);
        pcntl_signal(SIGCHLD, SIG_DFL);
        self::$runs = [];
        // The standard streams are /dev/null already; nothing else of the
        // server's stays open in the run.
        fclose(self::$requests);
        fclose(self::$answers);
        self::$requests = self::$answers = null;
        self::libc()->close_range(3, 0xffffffff, 0);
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

    /** Tells of every run that ended, once nothing it left is alive. */
    private static function reap(): void
    {
        // The server is the subreaper of the runs: what a run left behind
        // (a daemon's double fork) is its child once its parent ended, and is
        // reaped here too.
        while (($pid = pcntl_waitpid(-1, $status, WNOHANG)) > 0) {
            $number = array_search($pid, self::$runs, true);
            if ($number === false) {
                continue;
            }
            unset(self::$runs[$number]);
            // What the run started and left in its group goes with it.
            self::libc()->kill(-$pid, SIGKILL);
            self::killStrays();
            self::tell((string) $number);
        }
    }

    /**
     * Kills every process of the sandbox that is neither the server, nor its
     * first process, nor in the group of a run still going: what an ended
     * run left outside its group (a child it made the server's with
     * CLONE_PARENT, one that called setsid, a double-forked daemon) goes now.
     */
    private static function killStrays(): void
    {
        // Only in the sandbox's own process namespace, where the server comes
        // right after its first process: elsewhere the processes are the system's.
        $self = getmypid();
        if (!self::$ownNamespace || $self > 2) {
            return;
        }
        $going = array_flip(array_values(self::$runs));
        $killed = [];
        // A process killed cannot fork any more, but may have forked just
        // before: look again until a look finds nothing new.
        for ($look = 0; $look < 100; ++$look) {
            $found = false;
            foreach (glob('/proc/[0-9]*', GLOB_NOSORT | GLOB_ONLYDIR) ?: [] as $dir) {
                $pid = (int) basename($dir);
                if ($pid <= 1 || $pid === $self || isset($going[$pid]) || isset($killed[$pid])) {
                    continue;
                }
                $stat = @file_get_contents($dir . '/stat', false, null, 0, 1024);
                // The fields after the name in parentheses, which may hold anything.
                $after = is_string($stat) ? strrchr($stat, ')') : false;
                if ($after === false) {
                    continue;
                }
                [, $state, , $group] = explode(' ', $after, 5) + ['', '', '', ''];
                if ($state === 'Z' || isset($going[(int) $group])) {
                    continue;
                }
                self::libc()->kill($pid, SIGKILL);
                $killed[$pid] = true;
                $found = true;
            }
            if (!$found) {
                return;
            }
        }
    }

    private static function tell(string $number): void
    {
        fwrite(self::$answers, "ended $number\n");
    }

    private static function quit(): void
    {
        foreach (self::$runs as $pid) {
            self::libc()->kill(-$pid, SIGKILL);
        }
        exit(0);
    }
}
