<?php
// The runtime's code: its classes and the learner's drawing functions, with
// nothing started. Loaded once by the prefix, or ahead of time by a process
// that waits for scripts to run.

require_once __DIR__ . '/run_files.php';
require_once __DIR__ . '/core.php';
require_once __DIR__ . '/colours.php';
require_once __DIR__ . '/cairo.php';
require_once __DIR__ . '/png.php';
require_once __DIR__ . '/path.php';
require_once __DIR__ . '/canvas.php';
require_once __DIR__ . '/shapes.php';
require_once __DIR__ . '/text.php';
require_once __DIR__ . '/images.php';
require_once __DIR__ . '/turtle.php';
require_once __DIR__ . '/maths.php';
require_once __DIR__ . '/learner.php';
require_once __DIR__ . '/uncaught.php';
require_once __DIR__ . '/output.php';
require_once __DIR__ . '/save.php';
require_once __DIR__ . '/script.php';
require_once __DIR__ . '/probe.php';
