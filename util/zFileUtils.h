// The running program's name and directory, directory listings appended to a
// list of text lines, and the edit distance between two texts. Nothing here
// keeps state or reports errors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/ShortString.h"

// The executable's path without its extension (everything from the path's
// last "." on, even a "." in a directory name); empty when it is not known.
ShortString ProgramName();
// The executable's directory with a trailing "/"; "/" when it is not known.
ShortString ProgramDir();

// Appends the names of the plain files of Dir that contain Text, ignoring
// case; an empty Text matches nothing. Hidden files and devices are left out.
void ListFiles(const ShortString& Dir, const ShortString& Text, std::vector<std::string>& List);
// Appends the names of the subdirectories of Dir, hidden ones included, but
// not "." and "..".
void ListDirs(const ShortString& Dir, std::vector<std::string>& List);

// Levenshtein distance with unit costs, bytes compared as they are.
int32_t EditDistance(const ShortString& S, const ShortString& T);
int32_t EditDistanceNoCase(const ShortString& S, const ShortString& T);
