// A plain ANSI writer over the console layer: text files line by line, or
// single strings, with cursor moves, clearing and SGR colours carried out as
// they come. Its parser state lives in the globals below, so a sequence, an
// armed ESC or a saved position runs on from one call to the next.
#pragma once

#include <string>

#include "console/m_ConsoleTypes.h"

extern bool AnsiInSeq;             // inside an ESC "[" sequence
extern bool AnsiEscSeen;           // an ESC was taken and no "[" since
extern std::string AnsiParamText;  // digits of the parameter being read
extern Byte AnsiParamIndex;        // that parameter's number, 1..10
extern LongInt AnsiParams[11];     // [1..10]; -1 marks a parameter not given
extern Word AnsiSavedPos;          // from the letter s: low byte column, high byte row

// Writes the text file FileName, CR LF after every line but the last. A name
// that is missing, a directory or cannot be opened writes nothing; a read or
// close failure raises EInOutError.
void WriteAnsiFile(const std::string& FileName);
// Writes S, carrying out its sequences. A run of more than 255 plain
// characters between two final characters keeps its first 255.
void WriteAnsiString(const std::string& S);
// Carries out the final letter C of a sequence with AnsiParams.
void AnsiCommand(char C);
