// Counts the heap allocations of the whole process made while counting is on: every operator
// new, and on Linux outside the sanitizer build every malloc, calloc and realloc too (the C
// library, fonts, the toolkit's C calls). A test program that links it has these replaced; the
// Windows checks under Wine link it too.
#pragma once

namespace vorpa::testing {

// On: counting starts again from zero.
void CountAllocations(bool on);
// Turns counting on or off and keeps the count; returns whether it was on.
bool SetCounting(bool on);
long AllocationsCounted();

}  // namespace vorpa::testing
