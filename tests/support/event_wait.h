#pragma once

namespace testsupport {

// The bound of a wait for an event a test expects: a write-back, a render,
// a reply, a window's first log line. A wait returns as soon as the event is
// there, so the bound costs a passing test nothing; it only ends a test
// whose event never comes, and it lies far beyond what the event takes on a
// loaded machine under the sanitizers. A test whose behaviour is a time (a
// debounce, a time-out) still checks that time itself.
inline constexpr int kEventWaitMs = 60000;

} // namespace testsupport
