#pragma once
// The suite's virtual radios answer at once and need no time to settle, so a
// test may shorten the link's idle waits (pauses before a session, the
// restart and close delays, the polls of a production line, the gap a
// virtual line leaves between radios) through TL5960S_TEST_WAIT_SCALE, a
// factor from 0.05 to 1. Reply guards are never shortened: a loaded machine
// must not turn a slow answer into a fault. Anything else leaves the waits
// as the radio needs them.

namespace Link
{

// ms shortened by the factor (read at each call), never below 0.
int scaledWait(int ms);

} // namespace Link
