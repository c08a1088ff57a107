// What the virtual PC is made of, as chosen on the command line before the system starts.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class Adapter { Hercules, Cga, Ega, CgaMono, EgaMono };

// What the printer port LPT1 is connected to: the built-in printer (the bytes kept in a file and
// the sheets drawn), a file that keeps the bytes only, or a printer device of the host.
enum class PrinterAttachment { Builtin, File, Device };

struct MachineConfig {
    Adapter adapter = Adapter::Ega;
    // The --adapter name chosen ("ega16" is the EGA with GRDEV=E16 in the DOS environment unless
    // the host's sets GRDEV); empty: the adapter's own name.
    std::string adapterName;
    // Where the virtual devices write their files (plotter pictures, printer output).
    std::string outputDir = ".";
    // The BIOS ROM carries the signature word 5141h at F000:E012.
    bool biosSignature = false;
    // What each serial port is connected to, by COM number: "plotter", "none", "pty",
    // "tty:PATH", or "absent" (no UART fitted). Ports not named get their default when the serial
    // devices are built: COM1 none, COM2 plotter.
    std::map<int, std::string> serial;
    // File name (without extension) of the built-in plotter's pictures in outputDir.
    std::string plotName = "spurplot";
    PrinterAttachment printer = PrinterAttachment::Builtin;
    // The file of the bytes (Builtin, File; relative to outputDir) or the device.
    std::string printerPath = "printer.prn";
    // Further options of the devices added by later parts, by name.
    std::map<std::string, std::string> extra;
    // The clock follows the host's in every case (--real-time), not only where someone can notice.
    bool realTime = false;
    // A person watches the virtual PC at the host's terminal or window (set by the front end).
    bool personWatching = false;
    // The DOS environment: NAME=value entries. Filled from the host environment by default.
    std::vector<std::string> environment;
};

// True when the primary display is monochrome (its text memory is at B000h).
bool monochromePrimary(Adapter a);
// The adapter names accepted by --adapter, in the order of the help text; "ega16" and "ega" are
// the same card (ega16 adds GRDEV=E16 to the DOS environment).
const std::vector<std::pair<std::string, Adapter>>& adapterNames();

} // namespace platform
