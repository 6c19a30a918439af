#pragma once

namespace quorvel::testing {

// Whether the tests run under Wine rather than on Windows itself: where the two behave apart, a
// test says what each does. False on Linux.
bool UnderWine();

}  // namespace quorvel::testing
