<?php
// The names of the files one run shares with Velinto, spelled as Velinto
// spells them (a test holds the two together). The error log's name is
// php.ini's error_log setting, which the interpreter opens by itself.

final class KavoRunFiles
{
    /** The copy of the editor's text that the interpreter runs, in the run directory. */
    public const TEMP_SCRIPT = '__temp__.php';
    /** The interpreter's error log, in the run directory. */
    public const ERROR_LOG = 'err.log';
    /** The picture the runtime writes, in the temporary directory. */
    public const PICTURE = 'temp.png';
    /** What the script printed, in the temporary directory. */
    public const OUTPUT = 'output.txt';
}
