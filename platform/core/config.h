// What the virtual PC is made of, as chosen on the command line before the system starts.
#pragma once
#include <string>
#include <vector>

namespace platform {

enum class Adapter { Hercules, Cga, Ega, CgaMono, EgaMono };

// What the printer port LPT1 is connected to: the built-in printer (the bytes kept in a file and
// the sheets drawn), a file that keeps the bytes only, or a printer device of the host.
enum class PrinterAttachment { Builtin, File, Device };

// What a serial port is connected to.
struct SerialAttachment {
    enum class Kind {
        None,    // a UART with nothing connected: what it sends is lost, nothing answers
        Absent,  // no UART fitted: its ports read FFh
        Plotter, // the built-in HP 7475A plotter
        Pty,     // a new pseudo-terminal of the host, for a program there to open
        Tty      // a serial device of the host, at path
    };
    Kind kind = Kind::None;
    std::string path; // Tty: the device ("/dev/ttyUSB0")

    // A peer outside the process is on the line: someone who can notice how long a wait takes.
    bool reachesHost() const { return kind == Kind::Pty || kind == Kind::Tty; }
    bool operator==(const SerialAttachment&) const = default;
};

// How the virtual PC's clock runs.
enum class ClockPolicy {
    Own, // its own clock: it moves only while the program waits on it, and a wait costs no host
         // time (nobody outside the program could notice how long a wait takes)
    Host // the host's clock: every wait takes host time
};

struct MachineConfig {
    Adapter adapter = Adapter::Ega;
    // The --adapter name chosen ("ega16" is the EGA with GRDEV=E16 in the DOS environment unless
    // the host's sets GRDEV); empty: the adapter's own name.
    std::string adapterName;
    // Where the virtual devices write their files (plotter pictures, printer output).
    std::string outputDir = ".";
    // The BIOS ROM carries the signature word 5141h at F000:E012.
    bool biosSignature = false;
    // What COM1 and COM2 are connected to.
    SerialAttachment com1{SerialAttachment::Kind::None, {}};
    SerialAttachment com2{SerialAttachment::Kind::Plotter, {}};
    SerialAttachment& com(int n) { return n == 1 ? com1 : com2; }
    const SerialAttachment& com(int n) const { return n == 1 ? com1 : com2; }
    // File name (without extension) of the built-in plotter's pictures in outputDir.
    std::string plotName = "spurplot";
    PrinterAttachment printer = PrinterAttachment::Builtin;
    // The file of the bytes (Builtin, File; relative to outputDir) or the device.
    std::string printerPath = "printer.prn";
    // Set by whoever starts the machine (the host's launcher from who can notice the waits).
    ClockPolicy clock = ClockPolicy::Own;
    // The DOS environment: NAME=value entries. Filled from the host environment by default.
    std::vector<std::string> environment;
};

// True when the primary display is monochrome (its text memory is at B000h).
bool monochromePrimary(Adapter a);
// The adapter names accepted by --adapter, in the order of the help text; "ega16" and "ega" are
// the same card (ega16 adds GRDEV=E16 to the DOS environment).
const std::vector<std::pair<std::string, Adapter>>& adapterNames();

} // namespace platform
