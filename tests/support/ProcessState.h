#pragma once

namespace tulvane::testing {

// Puts every process-wide table of the program back to its state before start-up, so
// that one test's program does not leak into the next.
void ResetProcessState();

}  // namespace tulvane::testing
