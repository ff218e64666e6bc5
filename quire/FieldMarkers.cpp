#include "quire/FieldMarkers.h"

std::vector<TCoord> Markers;
char FieldPadChar = '\0';

void ScanMarkers(char, char) {}
void ScanLetterMarkers(char, char, char) {}
void FillMarker(Byte, const std::string&) {}
void ClearMarkers() { Markers.clear(); }
