<?php
// Shapes and colours: the first picture.
// The canvas is 400 by 400 pixels. x counts from the left edge,
// y counts down from the top edge.

size(400, 300);          // make the canvas 400 wide and 300 high
background("lightblue"); // paint the whole canvas

// The sun: a yellow circle with an orange outline.
fill("gold");            // the colour inside shapes
stroke("orange");        // the colour of outlines
stroke_weight(4);        // outlines 4 pixels thick
circle(320, 70, 40);     // centre at (320, 70), radius 40

// The ground: a green rectangle without an outline.
no_stroke();
fill("#3c9d3c");         // a colour as a code: red 3c, green 9d, blue 3c
rect(0, 220, 400, 80);   // top left corner (0, 220), 400 wide, 80 high

// A house: a square wall and a triangle roof.
fill(rgb(200, 80, 60));  // red, green and blue, each from 0 to 255
rect(80, 140, 120, 100);
fill("saddlebrown");
triangle(70, 140, 210, 140, 140, 80);

// A see-through cloud: the last number of rgba() is how solid it is.
fill(rgba(255, 255, 255, 0.8));
ellipse(150, 50, 60, 25);
ellipse(190, 60, 50, 20);

