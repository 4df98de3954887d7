<?php
// House: a wall, a roof, a door and a window.
size(300, 300);
fill("khaki");
rect(60, 140, 180, 140);
fill("firebrick");
triangle(40, 140, 150, 40, 260, 140);
fill("saddlebrown");
rect(130, 200, 40, 80);
fill("lightblue");
rect(80, 170, 35, 35);
