// The speed of the virtual processor, for code whose timing is its own instruction count (the
// counted pause of the banner). Unpaced (tests, answers files) such code runs at host speed;
// paced (a person at a terminal) it keeps time with a 4.77 MHz 8088 and lets the host refresh
// its view of the screen meanwhile.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

inline constexpr uint32_t kProcessorHz = 4'772'727;

void setProcessorPace(bool paced, std::function<void()> whileWaiting = {});
// Accounts for the given number of processor cycles.
void spendCycles(uint32_t cycles);

} // namespace platform
