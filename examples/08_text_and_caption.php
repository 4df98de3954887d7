<?php
// Text and a caption: words at a position, with a size and a colour.

size(400, 250);
background("white");

fill("tomato");
no_stroke();
circle(200, 100, 70);

// A title in big bold letters, centred on x = 200.
text_font("sans bold");
text_size(24);
text_colour("white");
text_align("center");
text("PHP", 200, 112);      // y is the line the letters stand on

// A caption under the picture.
text_font("serif");
text_size(13);
text_colour("dimgray");
text("Figure 1: a red circle with a word in it", 200, 215);

// How wide is a text? Handy for boxes around it.
text_align("left");
$words = "boxed";
no_fill();
stroke("gray");
rect(20, 20, text_width($words) + 10, 26, 5);
text_size(13);
text($words, 25, 39);

