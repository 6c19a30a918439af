// The floor of `quorvel-cli list` as a C++ program: the C floor's own source, compiled as C++.
#include "bench/cli_floor.c"
