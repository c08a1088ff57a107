// The board of the virtual PC: a machine assembled from its configuration, with its BIOS, DOS,
// display adapters, serial ports and printer, and the devices on them.
#pragma once
#include "platform/chips/serial_link.h"
#include "platform/chips/uart8250.h"
#include "platform/core/machine.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// What the host side adds while a machine is assembled.
struct HostParts {
    // The link of a serial port whose attachment reaches outside the process (a pseudo-terminal,
    // a serial device), or nullptr; without it such a port has nothing connected.
    std::function<std::unique_ptr<SerialLink>(Machine& m, const SerialAttachment& what, int com)>
        serialLink;
    // Fits the host's own parts (its watchers of the machine) once the machine is assembled.
    std::function<void(Machine& m)> fit;
};

// Builds a fresh machine from the configuration, with its BIOS, DOS, devices and clock, and makes
// it the current one. The previous machine is destroyed first.
Machine& bootMachine(const MachineConfig& config, const HostParts& host = {});

// The UART of COM1 or COM2 in the machine, or nullptr when none is fitted.
Uart8250* serialPort(Machine& m, int com);

// The parts of the board, each defined beside what it fits.
void installDisplay(Machine& m); // display adapters: CRT controllers, text and graphics memory
void installSerial(Machine& m, const HostParts& host); // 8259, the UARTs and their attachments

} // namespace platform
