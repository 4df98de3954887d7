<?php
// Loaded after the learner's script ended normally: writes the picture as
// temp.png into $_MAIN['tmpdir'], and gives the bootstrap its own $tmp back
// for its last statement. A script that stopped early (exit, die, an error)
// gets the same picture from the runtime's shutdown function instead.

Kavo::writePicture();
KavoScript::end();
