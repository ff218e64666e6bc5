#include "console/TermSupport.h"

void TermSupportStart(int, int) {}
void TermSupportEnd() {}
int TermSupportCols() { return 80; }
int TermSupportRows() { return 25; }
bool TermSupportActive() { return false; }
