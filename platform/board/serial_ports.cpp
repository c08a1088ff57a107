// The serial side of the virtual PC: the 8259 interrupt controller and the two 8250 UARTs with
// what each is connected to.
#include "platform/board/board.h"
#include "platform/chips/pic8259.h"
#include "platform/chips/uart8250.h"
#include "platform/core/machine.h"
#include "platform/devices/plotter7475.h"

namespace platform {

namespace {

struct SerialPort {
    int com;
    uint16_t base;
    int irq;
};
constexpr SerialPort kPorts[] = {{1, 0x3F8, 4}, {2, 0x2F8, 3}};

std::unique_ptr<SerialLink> makeLink(Machine& m, const SerialAttachment& what, int com,
                                     const HostParts& host) {
    // Where nobody outside can notice when the plotter works, it takes whole handshake blocks.
    if (what.kind == SerialAttachment::Kind::Plotter)
        return std::make_unique<Plotter7475>(m.config().outputDir, m.config().plotName,
                                             m.config().clock == ClockPolicy::Own);
    if (what.reachesHost() && host.serialLink)
        if (auto link = host.serialLink(m, what, com)) return link;
    return std::make_unique<NullLink>();
}

// The UARTs fitted, by COM number.
struct SerialPorts {
    Uart8250* com[3] = {};
};

} // namespace

Uart8250* serialPort(Machine& m, int com) {
    SerialPorts* p = m.get<SerialPorts>();
    return p && com >= 1 && com <= 2 ? p->com[com] : nullptr;
}

void installSerial(Machine& m, const HostParts& host) {
    // The interrupt controller goes first so that it outlives the UARTs that signal it.
    Pic8259& pic = m.make<Pic8259>();
    m.ports.attach(pic);
    m.setInterruptController(&pic);
    SerialPorts& fitted = m.make<SerialPorts>();
    for (const SerialPort& p : kPorts) {
        const SerialAttachment& what = m.config().com(p.com);
        if (what.kind == SerialAttachment::Kind::Absent)
            continue; // no UART: its ports stay unmapped and read FFh
        fitted.com[p.com] = &m.make<Uart8250>(m, p.base, p.irq, makeLink(m, what, p.com, host));
    }
}

} // namespace platform
