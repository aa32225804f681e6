#pragma once

namespace plk::test {

// Replaces the global operator new of the test binary so a test can make one allocation fail: the n-th
// of this thread from now on (0: the next one) throws std::bad_alloc, once, as a full heap would.
void FailAllocation(long n);
// Whether the armed failure happened; disarms it either way.
bool AllocationFailed();

}  // namespace plk::test
