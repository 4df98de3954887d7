<?php
// House: draw a house with a wall, a roof, a door and a window.
// Canvas 300 by 300; every shape keeps the black outline.
// Wall: a khaki rectangle at (60, 140), 180 wide and 140 high.
// Roof: a firebrick triangle through (40, 140), (150, 40) and (260, 140).
// Door: saddlebrown, at (130, 200), 40 wide and 80 high.
// Window: lightblue, at (80, 170), 35 by 35.

size(300, 300);
fill("khaki");
rect(60, 140, 180, 140);

