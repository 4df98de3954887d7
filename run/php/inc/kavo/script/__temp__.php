<?php
// Found by the bootstrap's include of the temporary script's name in place of the learner's
// script, which it runs at the top level (kavo/script.php tells why).

KavoScript::begin();
try {
    include KavoScript::learnerFile();
} catch (Throwable $kavoUncaught) {
    KavoScript::uncaught($kavoUncaught);
}
