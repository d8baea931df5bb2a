// The named settings of a dialog request as the backend's dialogs read them.
#pragma once

#include "platform/win/DialogService.h"

#include <string>

namespace QtDialogParams {

// The setting's text; empty when the request has none.
inline std::string Param(const TDialogRequest& R, const char* Name) {
  auto It = R.Params.find(Name);
  return It == R.Params.end() ? std::string() : It->second;
}

// The setting as a number; Default when it is missing or not a number.
inline int IntParam(const TDialogRequest& R, const char* Name, int Default = 0) {
  const std::string S = Param(R, Name);
  try {
    return S.empty() ? Default : std::stoi(S);
  } catch (...) {
    return Default;
  }
}

// Whether the comma-separated "Options" setting holds Option.
inline bool HasOption(const TDialogRequest& R, const char* Option) {
  return ("," + Param(R, "Options") + ",").find(std::string(",") + Option + ",") != std::string::npos;
}

}  // namespace QtDialogParams
