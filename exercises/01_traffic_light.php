<?php
// Traffic light: draw a dark grey box with three round lights in it.
// The canvas is 200 by 400. The box starts at (50, 40), is 100 wide,
// 320 high and has corners rounded by 20; it has no outline.
// The lights have a radius of 35 and no outline: red at (100, 100),
// gold at (100, 200), limegreen at (100, 300).
// Press F9 to see how close you are to the target picture.

size(200, 400);
no_stroke();
fill("dimgray");
rect(50, 40, 100, 320, 20);
// Now the three lights:

