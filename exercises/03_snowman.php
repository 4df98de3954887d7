<?php
// Snowman: draw three white snowballs on top of each other, with a face.
// Canvas 300 by 400 with a lightskyblue background.
// Snowballs: white, gray outline of weight 2, centred on x = 150:
// radius 80 at y = 300, radius 55 at y = 180, radius 40 at y = 90.
// Eyes: black, radius 5, at (135, 80) and (165, 80), no outline.
// Nose: an orange triangle through (150, 90), (150, 100) and (185, 95).

size(300, 400);
background("lightskyblue");

