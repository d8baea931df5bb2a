// A stand-in COM server for the suite's tests: its registration entry succeeds unless ZUBQ_SERVER_FAILS is set,
// and counts its calls.
#include <cstdint>
#include <cstdlib>

namespace {
int Calls = 0;
}

// Its result is a 32-bit status code, as the caller reads it.
extern "C" __attribute__((visibility("default"))) std::int32_t DllRegisterServer() {
  ++Calls;
  return std::getenv("ZUBQ_SERVER_FAILS") != nullptr ? static_cast<std::int32_t>(0x80004005u) : 0;
}

extern "C" __attribute__((visibility("default"))) int StandInServerCalls() { return Calls; }
