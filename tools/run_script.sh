# Runs a drawing script the way Velinto's Run does, for the shell scripts
# that render the gallery, regenerate test fixtures and time the runtime.
# Source it; every directory given ends in '/':
#
#   velinto_bootstrap RUN_DIR PHP_DIR TMP_DIR
#       prints the one-line program Run gives the interpreter: it runs
#       RUN_DIR/__temp__.php between PHP_DIR/inc/kavo_prefix.php and
#       kavo_suffix.php, with the picture and the output going to TMP_DIR.
#   velinto_arguments RUN_DIR PHP_DIR TMP_DIR
#       sets the array velinto_args to the interpreter's argument vector.
#   velinto_run RUN_DIR PHP_DIR TMP_DIR [BEFORE [AFTER]]
#       runs the interpreter on that vector as Run starts it: the system's
#       extra ini files turned off (PHP_INI_SCAN_DIR empty), standard input
#       from /dev/null. BEFORE and AFTER are PHP statements put around the
#       bootstrap (a timer, for instance). Run sends the standard output and
#       error to /dev/null; here they are the caller's.
#   velinto_hyperfine [hyperfine options and commands]
#       hyperfine without a shell, in the environment Run gives the
#       interpreter; velinto_command RUN_DIR PHP_DIR TMP_DIR prints the
#       command line for it.
#   velinto_rounds N
#       prints N, or 1 in a smoke run of the benchmarks (VELINTO_BENCH_SMOKE
#       set and not 0, as the test command runs them: each measurement once,
#       to show it still runs). In a smoke run velinto_hyperfine times each
#       command once, without warm-up, whatever run counts it is given.
#
# A test compares velinto_bootstrap and velinto_arguments with the program's.

# A value for a PHP single-quoted string: a backslash before every backslash
# and every single quote.
velinto_quote() {
    local value=${1//\\/\\\\}
    printf '%s' "${value//\'/\\\'}"
}

velinto_bootstrap() {
    local run php tmp
    run=$(velinto_quote "$1")
    php=$(velinto_quote "$2")
    tmp=$(velinto_quote "$3")
    printf '%s' "\$tmp = getcwd();set_include_path('$run');chdir('$run');require('${php}inc/kavo_prefix.php');\$_MAIN['tmpdir'] = '$tmp';include('__temp__.php');require('${php}inc/kavo_suffix.php');chdir(\$tmp);"
}

velinto_arguments() {
    velinto_args=("${2}php" -c "$2" -r "$(velinto_bootstrap "$1" "$2" "$3")")
}

velinto_run() {
    velinto_arguments "$1" "$2" "$3"
    velinto_args[4]="${4-}${velinto_args[4]}${5-}"
    PHP_INI_SCAN_DIR= "${velinto_args[@]}" </dev/null
}

velinto_command() {
    printf '%s' "${2}php -c $2 -r \"$(velinto_bootstrap "$1" "$2" "$3")\""
}

velinto_smoke() {
    [ -n "${VELINTO_BENCH_SMOKE:-}" ] && [ "$VELINTO_BENCH_SMOKE" != 0 ]
}

velinto_rounds() {
    if velinto_smoke; then echo 1; else echo "$1"; fi
}

velinto_hyperfine() {
    if ! velinto_smoke; then
        PHP_INI_SCAN_DIR= hyperfine -N "$@"
        return
    fi
    # hyperfine refuses an option given twice: the run counts are dropped.
    local kept=()
    while [ $# -gt 0 ]; do
        case "$1" in
            -r | --runs | -w | --warmup | -m | --min-runs | -M | --max-runs) shift 2 ;;
            --runs=* | --warmup=* | --min-runs=* | --max-runs=*) shift ;;
            *) kept+=("$1"); shift ;;
        esac
    done
    PHP_INI_SCAN_DIR= hyperfine -N --runs 1 --warmup 0 "${kept[@]}"
}
