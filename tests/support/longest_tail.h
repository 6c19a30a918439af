#pragma once

#include <string>
#include <vector>

namespace quorvel::testing {

// A track whose scan examines exactly `examined` bytes: the trailer, the names with one separator
// around each, then seven non-printable bytes of the body, the last of which stops the scan.
// `names` gets the names, in file order.
std::string TrackExamining(int examined, std::vector<std::string>& names);

}  // namespace quorvel::testing
