<?php
// Found by the bootstrap's include('__temp__.php') in place of the learner's
// script, which it runs at the top level (kavo/script.php tells why).

KavoScript::begin();
try {
    include './__temp__.php';
} catch (Throwable $kavoUncaught) {
    KavoScript::uncaught($kavoUncaught);
}
