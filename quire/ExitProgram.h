// The exit procedure every way out of the magazine passes through: the body
// after the main menu, and the hot key X from inside any menu.
#pragma once

// Shows the exit screen, releases the music library while music plays,
// empties the marker list and deletes the extracted files still on disk;
// returns to its caller, which ends the program.
void ExitProgram();
