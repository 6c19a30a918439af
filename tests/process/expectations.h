/*
 * Turns checks on a finished run, its output and a file's bytes into gtest assertion results whose
 * failure text carries the evidence. Each returns its verdict instead of recording it, so the
 * caller picks EXPECT or ASSERT and can negate it.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "process/child_process.h"
#include "support/temp_dir.h"

namespace quorvel::testing {

// A run ended by a signal fails whatever `code` is, as `exited` is tested first.
inline ::testing::AssertionResult ExitedWith(const ChildResult& run, int code) {
  if (run.exited && run.exitCode == code)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected exit " << code << ", " << Describe(run);
}

// An empty `part` is found in any text, so it passes.
inline ::testing::AssertionResult Contains(const std::string& text, std::string_view part) {
  if (text.find(part) != std::string::npos)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << part << "\" not in \"" << text << "\"";
}

// Equal bytes; a long mismatch is shown by where it starts rather than in full.
inline ::testing::AssertionResult Same(const std::string& actual, const std::string& expected) {
  if (actual == expected)
    return ::testing::AssertionSuccess();
  constexpr std::size_t kShown = 120;
  if (actual.size() <= kShown && expected.size() <= kShown) {
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " instead of "
                                         << ::testing::PrintToString(expected);
  }
  // Given both ends, mismatch stops where the shorter string does, so `at` exceeds neither size
  // and substr can't throw: 130 bytes against their own first 125 give 125, and the expected side
  // prints empty.
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  const std::size_t at = static_cast<std::size_t>(a - actual.begin());
  return ::testing::AssertionFailure()
         << actual.size() << " bytes instead of " << expected.size() << ", differing from byte "
         << at << ": " << ::testing::PrintToString(actual.substr(at, 40)) << " instead of "
         << ::testing::PrintToString(expected.substr(at, 40));
}

inline ::testing::AssertionResult Holds(const std::string& path, const std::string& expected) {
  return Same(ReadBytes(path), expected);
}

}  // namespace quorvel::testing
