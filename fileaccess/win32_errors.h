#pragma once

#include <string>

namespace quorvel {

// The errno that says on POSIX what a Win32 error code says, so both hosts fail in the same words.
int ErrnoForWin32Error(unsigned long error);

// Sets errno from GetLastError() and returns -1, as a failed POSIX call does.
int FailWithLastError();

// Paths cross the seam in UTF-8; Windows takes UTF-16. Empty where `utf8` is not valid UTF-8.
std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);

}  // namespace quorvel
