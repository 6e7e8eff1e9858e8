// Counts the heap allocations made while counting is on.
#pragma once

namespace vorpa::testing {

void CountAllocations(bool on);
long AllocationsCounted();

}  // namespace vorpa::testing
