#include "quire/ScreenWipes.h"

void RandomWipe() {}
void WipeQuadrants() {}
void WipeRows() {}
void WipeColumns() {}
