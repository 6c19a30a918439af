#include "support/wine.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quorvel::testing {

bool UnderWine() {
#ifdef _WIN32
  // Wine's ntdll has a function of its own that Windows' lacks.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace quorvel::testing
