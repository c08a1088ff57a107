#include "platform/dos/console.h"

#include "platform/core/program_exit.h"

namespace platform {

namespace {
constexpr uint8_t kCtrlC = 0x03;
} // namespace

void ConsoleDevice::write(const uint8_t* buf, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) {
        if (buf[i] == '\t') {
            // A tab writes at least one space and stops at the next multiple of 8: three from
            // column 5, eight from column 8.
            do
                video_.teletype(' ');
            while (video_.cursorCol() % 8 != 0);
        } else {
            video_.teletype(buf[i]);
        }
    }
    if (ConsoleHost* h = kb_.host()) h->transcript(buf, n);
}

void ConsoleDevice::echo(const std::string& text) {
    // Every row of a long answer scrolls the screen. Plain characters from the bottom row on
    // leave nothing of themselves once a whole screenful more has followed them (the rows that
    // scroll in take the attribute of the bottom row's first cell either way), so of a long run
    // of them only the last screenfuls are written.
    auto plain = [](char c) { return c != 0x07 && c != 0x08 && c != 0x0A && c != 0x0D; };
    const std::size_t screen = std::size_t(video_.columns()) * kTextRows;
    for (std::size_t i = 0; i < text.size();) {
        if (video_.cursorRow() == kTextRows - 1) {
            std::size_t end = i;
            while (end < text.size() && plain(text[end]))
                ++end;
            if (end - i >= 2 * screen) i += ((end - i) / screen - 1) * screen;
            for (; i < end; ++i)
                video_.teletype(uint8_t(text[i]));
            if (i < text.size()) video_.teletype(uint8_t(text[i++]));
            continue;
        }
        video_.teletype(uint8_t(text[i++]));
    }
}

// Reads the cursor's row up to the cursor from text memory, where each cell is a character byte
// and an attribute byte, and trims the spaces. A row reading "  Name? " gives "Name?" in quotes; a
// blank one gives its row number.
std::string ConsoleDevice::questionOnScreen() const {
    uint32_t rowBase = FarPtr{video_.textSegment(), 0}.linear() +
                       uint32_t(video_.cursorRow()) * video_.columns() * 2;
    std::string text;
    for (unsigned c = 0; c < video_.cursorCol(); ++c)
        text += char(m_.mem.read8(rowBase + 2 * c));
    auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "the question on row " + std::to_string(video_.cursorRow());
    return "\"" + text.substr(first, text.find_last_not_of(' ') - first + 1) + "\"";
}

void ConsoleDevice::breakProgram() {
    echo("^C\r\n");
    stopByCtrlC();
}

std::string ConsoleDevice::readLine(unsigned maxChars, bool wholeAnswer) {
    std::string line;
    std::string question = context_.empty() ? questionOnScreen() : context_;
    context_.clear();
    m_.answerWanted();
    ConsoleHost* h = kb_.host();
    if (supplied_ || (h && h->lineMode() && !charWaiting())) {
        // An answer line given beforehand, or of a file, pipe or script, echoed as if typed.
        std::optional<std::string> answer;
        answer.swap(supplied_);
        if (!answer) answer = h->readLine();
        if (!answer) runError("end of input: no answer for " + question);
        line = std::move(*answer);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!wholeAnswer && line.size() > maxChars) line.resize(maxChars);
        echo(line);
        if (h) {
            h->transcript(reinterpret_cast<const uint8_t*>(line.data()), line.size());
            h->transcript(reinterpret_cast<const uint8_t*>("\r\n"), 2);
        }
        return line;
    }
    if (!kb_.host() && !charWaiting()) runError("end of input: no answer for " + question);
    for (;;) {
        uint8_t ch = nextChar();
        if (ch == 0) {
            nextChar(); // the scan code of an extended key; no editing keys are offered
            continue;
        }
        if (ch == 0x0D) return line;
        if (ch == kCtrlC) breakProgram();
        if (ch == 0x08) {
            if (!line.empty()) {
                line.pop_back();
                echo("\b \b");
            }
            continue;
        }
        if (ch < 0x20 || line.size() >= maxChars) continue;
        line += char(ch);
        video_.teletype(ch);
    }
}

uint16_t ConsoleDevice::read(uint8_t* buf, uint16_t max) {
    if (max == 0) return 0;
    if (pendingAt_ >= pendingLine_.size()) {
        pendingLine_ = readLine(max > 2 ? max - 2u : 0u, true);
        pendingLine_ += "\r\n";
        pendingAt_ = 0;
        video_.teletype('\r');
        video_.teletype('\n');
    }
    const std::size_t n = std::min<std::size_t>(pendingLine_.size() - pendingAt_, max);
    std::copy_n(pendingLine_.begin() + std::ptrdiff_t(pendingAt_), n, buf);
    pendingAt_ += n;
    return uint16_t(n);
}

uint8_t ConsoleDevice::nextChar() {
    if (pendingScan_ != 0) {
        uint8_t s = pendingScan_;
        pendingScan_ = 0;
        return s;
    }
    uint16_t key = kb_.waitKey();
    uint8_t ch = uint8_t(key);
    // An extended key takes two calls: Up, 4800h, gives 0 and then 48h. A low byte of E0h with a
    // scan code is treated the same way.
    if ((ch == 0 || ch == 0xE0) && (key >> 8) != 0) {
        pendingScan_ = uint8_t(key >> 8);
        return 0;
    }
    return ch;
}

ConsoleDevice* consoleDevice(Machine& m) {
    return m.get<ConsoleDevice>();
}

void setConsoleHost(Machine& m, ConsoleHost* host) {
    if (auto* kb = m.get<KeyboardBios>()) kb->setHost(host);
}

void setAnswerContext(std::string question) {
    if (auto* con = consoleDevice(machine())) con->setAnswerContext(std::move(question));
}

void supplyAnswerLine(std::string line) {
    if (auto* con = consoleDevice(machine())) con->supplyLine(std::move(line));
}

void installDosConsole(Machine& m, Dos& dos) {
    auto* kb = m.get<KeyboardBios>();
    auto* video = m.get<VideoBios>();
    if (!kb || !video) return; // a machine without BIOS has no console
    ConsoleDevice& con = m.make<ConsoleDevice>(m, *kb, *video);
    dos.setConsole(&con);
    auto out = [&con](uint8_t ch) { con.write(&ch, 1); };

    dos.setFunction(0x01, [&con, out](Registers& r) {
        if (!con.charWaiting() && !con.keyboard().interactive()) {
            // Answers come as lines: the key awaited here is the RETURN of the next answer line
            // (its text is not used); at the end of input the program stops.
            con.readLine(0);
            r.setAl(0x0D);
            return;
        }
        con.setAnswerContext({});
        uint8_t ch = con.nextChar();
        if (ch == kCtrlC) con.breakProgram();
        if (ch != 0) out(ch);
        r.setAl(ch);
    });
    dos.setFunction(0x02, [out](Registers& r) { out(r.dl()); });
    dos.setFunction(0x06, [&con, &m, out](Registers& r) {
        if (r.dl() != 0xFF) {
            out(r.dl());
            return;
        }
        // The program asks for a key, also when one is buffered already (the second half of an
        // extended key belongs to the key before): the host may save the picture shown and drop
        // what was typed before it was on the screen.
        if (!con.scanPending()) m.keyWanted();
        if (!con.charWaiting()) {
            if (!con.keyboard().interactive()) {
                // Answers come as lines: nobody presses keys, a wait for one goes on at once.
                r.zero = false;
                r.setAl(0x0D);
                m.keyDelivered();
                return;
            }
            m.idle();
        }
        r.zero = !con.charWaiting();
        r.setAl(r.zero ? 0 : con.nextChar());
        if (!r.zero) m.keyDelivered();
    });
    dos.setFunction(0x07, [&con](Registers& r) { r.setAl(con.nextChar()); });
    dos.setFunction(0x08, [&con](Registers& r) {
        uint8_t ch = con.nextChar();
        if (ch == kCtrlC) con.breakProgram();
        r.setAl(ch);
    });
    dos.setFunction(0x09, [&con, &m](Registers& r) {
        FarPtr p{r.ds, r.dx};
        for (unsigned i = 0; i < 0x10000; ++i, p = p + 1) {
            uint8_t ch = m.mem.read8(p);
            if (ch == '$') break;
            con.write(&ch, 1);
        }
        r.setAl('$');
    });
    dos.setFunction(0x0A, [&con, &m](Registers& r) {
        FarPtr buf{r.ds, r.dx};
        uint8_t max = m.mem.read8(buf);
        if (max == 0) return;
        std::string line = con.readLine(max - 1u);
        con.video().teletype('\r');
        m.mem.write8(buf + 1, uint8_t(line.size()));
        for (std::size_t i = 0; i < line.size(); ++i)
            m.mem.write8(buf + 2 + uint32_t(i), uint8_t(line[i]));
        m.mem.write8(buf + 2 + uint32_t(line.size()), 0x0D);
    });
    dos.setFunction(0x0B, [&con, &m](Registers& r) {
        m.idle();
        if (con.keyboard().hasKey() && uint8_t(con.keyboard().peek()) == kCtrlC) {
            con.keyboard().take();
            con.breakProgram();
        }
        r.setAl(con.charWaiting() ? 0xFF : 0x00);
    });
}

} // namespace platform
