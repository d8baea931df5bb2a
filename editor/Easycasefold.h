// Unicode simple case folding of one code point, for the search in UTF-8 documents.
#pragma once

// The simple case fold of C (mostly its lower case): two code points that differ only in case fold to the same
// one. A code point without a fold is returned unchanged.
char32_t EasyFoldCase(char32_t C);
