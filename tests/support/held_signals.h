#pragma once

#include <csignal>

namespace quorvel::testing {

// Every signal that ends a process by default and may be caught, apart from the faults
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT), which must act where they arise,
// and SIGXFSZ, which the programs ignore to see a write past the size limit fail instead: a save
// must hold each of them back until the file is whole. Written from signal(7), not from the code.
inline constexpr int kSignalsASaveHoldsBack[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGPIPE,   SIGALRM,
                                                 SIGTERM, SIGUSR1,   SIGUSR2, SIGVTALRM, SIGPROF,
                                                 SIGIO,   SIGSTKFLT, SIGPWR,  SIGXCPU};

}  // namespace quorvel::testing
