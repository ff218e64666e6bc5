// Short animations that blank the screen to black before a menu screen is
// played over it.
#pragma once

// Seeds the random numbers from the clock in whole seconds, then runs one of
// the three wipes; two calls within one second run the same wipe.
void RandomWipe();

// The wipe RandomWipe runs when seeded with this second: 1 columns, 2 rows,
// 3 quadrants.
int WipeForSecond(long second);

void WipeQuadrants();  // four blocks of 40 columns; column 80 keeps its cells
void WipeRows();       // every odd row, then the whole screen cleared
void WipeColumns();    // the even columns cell by cell, then the odd ones
