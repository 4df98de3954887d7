<?php
// Loaded before the learner's script: the drawing functions, a blank canvas
// of the default size, and the error handling that reports problems at the
// learner's own line. The script is included at the top level right after
// this file, so everything here keeps its own names out of the learner's way:
// no global variables; its helpers are named Kavo... (classes) and kavo_...
// (functions), the rest is the learner's drawing API.

require __DIR__ . '/kavo/run_files.php';
require __DIR__ . '/kavo/core.php';
require __DIR__ . '/kavo/colours.php';
require __DIR__ . '/kavo/cairo.php';
require __DIR__ . '/kavo/png.php';
require __DIR__ . '/kavo/path.php';
require __DIR__ . '/kavo/canvas.php';
require __DIR__ . '/kavo/shapes.php';
require __DIR__ . '/kavo/text.php';
require __DIR__ . '/kavo/images.php';
require __DIR__ . '/kavo/turtle.php';
require __DIR__ . '/kavo/maths.php';
require __DIR__ . '/kavo/learner.php';
require __DIR__ . '/kavo/uncaught.php';
require __DIR__ . '/kavo/output.php';
require __DIR__ . '/kavo/save.php';
require __DIR__ . '/kavo/script.php';
require __DIR__ . '/kavo/probe.php';

Kavo::start(__DIR__ . '/');
KavoProbe::start();
KavoGd::loadIfNamed(KavoRunFiles::TEMP_SCRIPT);
KavoLearner::start();
KavoOutput::start();
KavoScript::start();
