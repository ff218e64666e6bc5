// Screen fields marked in the art: runs of a marker character that a screen
// file draws where the program writes text of its own (the article headers'
// title, author and category, and the corners of their text window).
#pragma once

#include <string>
#include <vector>

#include "console/m_ConsoleTypes.h"

// One field: where its first cell is, that cell's attribute before the scan,
// and how many cells it has.
struct TCoord {
  Byte X;
  Byte Y;
  Byte Attr;
  Byte Len;
};

// The fields of the last scan, in screen order (or by letter, a = 0).
extern std::vector<TCoord> Markers;
// What FillMarker pads a text with; #0 until ScanLetterMarkers sets it.
extern char FieldPadChar;

// Rebuilds Markers from the runs of Marker in the shadow screen and writes
// Replacement over every marker cell, each run in its first cell's attribute.
// A run that reaches column 80 and goes on at column 1 is one field.
void ScanMarkers(char Marker, char Replacement);

// Rebuilds Markers as 26 fields named by the letter after each StartMarker
// and closed by EndMarker; the marker and letter cells get Fill, which also
// becomes FieldPadChar.
void ScanLetterMarkers(char StartMarker, char EndMarker, char Fill);

// Writes Text into field Index in the field's attribute: a one-cell field is
// a starting point for any length, a longer one is cut or padded to its Len.
// An Index that names no field writes nothing.
void FillMarker(Byte Index, const std::string& Text);

// Empties Markers.
void ClearMarkers();
