// A stand-in COM server for the suite's tests: its registration entry succeeds unless ZUBQ_SERVER_FAILS is set,
// and counts its calls.
#include <cstdlib>

namespace {
int Calls = 0;
}

extern "C" __attribute__((visibility("default"))) long DllRegisterServer() {
  ++Calls;
  return std::getenv("ZUBQ_SERVER_FAILS") != nullptr ? 0x80004005L : 0;
}

extern "C" __attribute__((visibility("default"))) int StandInServerCalls() { return Calls; }
