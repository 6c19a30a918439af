#pragma once

namespace quorvel {

// What a program prints after its name and version, as free software usually does.
inline constexpr const char* kLicenceNotice =
    "Copyright (C) 1998, 2026 the Quorvel Editor developers\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace quorvel
