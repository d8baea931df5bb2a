// Unicode simple case folding of one code point, for the search in UTF-8 documents.
#pragma once

#include <vector>

// The simple case fold of C (mostly its lower case): two code points that differ only in case fold to the same
// one. A code point without a fold is returned unchanged.
char32_t EasyFoldCase(char32_t C);

// The folds of the code points First..Last that do not fold to themselves, in ascending order of code point.
std::vector<char32_t> EasyFoldsOfRange(char32_t First, char32_t Last);
