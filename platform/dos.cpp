/*
 * Routes INT 21h through a table of handlers indexed by AH. An empty entry answers with carry set
 * and AX = 1.
 */
#include "platform/dos.h"

namespace platform {

Dos::Dos(Machine& m) : m_(m) {}

void Dos::call(Registers& r) {
    auto& fn = functions_[r.ah()];
    if (fn)
        fn(r);
    else {
        r.carry = true;
        r.ax = 1; // invalid function
    }
}

void Dos::setFunction(uint8_t ah, Machine::Service fn) { functions_[ah] = std::move(fn); }

void installDos(Machine& m) {
    Dos& dos = m.make<Dos>(m);
    m.installService(0x21, [&dos](Registers& r) { dos.call(r); });
    installDosConsole(m, dos);
}

} // namespace platform
