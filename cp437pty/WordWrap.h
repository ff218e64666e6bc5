// Text broken into lines between its words, for a note on a narrow window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text's words (separated by spaces) in lines of at most Width characters
// (UTF-8 counted by character), each break taking the place of a space. A
// word wider than Width is cut at that width.
std::vector<std::string> WrapWords(std::string_view Text, size_t Width);
