/*
 * Fits no card, ignores palette calls and answers false to graphics mode requests.
 */
#include "platform/display.h"

namespace platform {

void installEgaCard(Machine&) {}
bool egaSetGraphicsMode(Machine&, bool) { return false; }
void egaPaletteCall(Machine&, Registers&) {}

} // namespace platform
