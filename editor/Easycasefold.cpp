// The editor's case fold: the layer's Unicode simple case folding.
#include "editor/Easycasefold.h"

#include "platform/rtl/TextCase.h"

char32_t EasyFoldCase(char32_t C) { return UnicodeFoldCase(C); }
