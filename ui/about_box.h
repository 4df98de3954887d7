#pragma once

// Shows the About box modally; it is made anew for each showing.
void ShowAboutBox();
