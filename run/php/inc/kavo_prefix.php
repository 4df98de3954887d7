<?php
// Loaded before the learner's script: the drawing functions, a blank canvas
// of the default size, and the error handling that reports problems at the
// learner's own line. The script is included at the top level right after
// this file, so everything here keeps its own names out of the learner's way:
// no global variables; its helpers are named Kavo... (classes) and kavo_...
// (functions), the rest is the learner's drawing API.

require_once __DIR__ . '/kavo/library.php';

Kavo::start(__DIR__ . '/');
KavoProbe::start();
KavoGd::loadIfNamed(KavoRunFiles::TEMP_SCRIPT);
KavoLearner::start();
KavoOutput::start();
KavoScript::start();
