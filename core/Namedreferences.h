// The named character references of HTML, as browsers read them in text and attribute values.
#pragma once

#include <string_view>

// One name and the one or two characters it stands for (Second is 0 for one).
struct TNamedReference {
  std::string_view Name;  // without its '&'; with its ';' where the name is read only with one
  char32_t First;
  char32_t Second;
};

// The reference named exactly Name ("eacute;", or "eacute" for the older names read without a ';'), or null.
const TNamedReference* FindNamedReference(std::string_view Name);
// The number of names in the table (with and without ';').
int NamedReferenceCount();
