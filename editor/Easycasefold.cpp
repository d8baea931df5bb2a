// The editor's case fold: the layer's Unicode simple case folding.
#include "editor/Easycasefold.h"

#include "platform/rtl/TextCase.h"

char32_t EasyFoldCase(char32_t C) { return UnicodeFoldCase(C); }

std::vector<char32_t> EasyFoldsOfRange(char32_t First, char32_t Last) { return UnicodeFoldsOfRange(First, Last); }
