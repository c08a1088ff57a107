/*
 * Checks the IOUNIT calls against the emulated machine: environment look-ups, DOS file calls with
 * their error codes, the console handles, the raw DOS call and port access. The environment tests
 * boot the machine with a list of NAME=value strings and read values back through EnvVar. The file
 * tests use relative names, so their fixture makes a temporary folder the current directory and
 * the results can be checked with ordinary C++ file access. The file calls return 0 or a DOS error
 * code and hand back handle, size and count through reference parameters, so a count must be set
 * again before each transfer.
 */
#include "platform/dos/dos.h"
#include "system/IOUNIT.h"
#include "system_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using strings::CountedString;
using systemtest::MachineTest;

// Looks name up with its length passed separately and returns what lands in a 255-character
// string. A found value keeps its trailing NUL, while a missing name and an empty value both come
// back as "".
std::string EnvVar(const char* name) {
    CountedString dest(255);
    IOUNIT::GetEnvVar(uint16_t(std::char_traits<char>::length(name)), name, dest);
    return dest.str();
}

using Environment = MachineTest;

TEST_F(Environment, ValueComesBackWithItsNul) {
    boot({"PATH=C:\\DOS", "GRDEV=H", "HPPLOT=9600,N,1,2"});
    // The explicit length keeps the NUL in the expected string; built from the literal alone it
    // would stop at "H" and the comparison would fail.
    EXPECT_EQ(EnvVar("GRDEV"), std::string("H\0", 2));
    EXPECT_EQ(EnvVar("HPPLOT"), std::string("9600,N,1,2\0", 11));
    EXPECT_EQ(EnvVar("PATH"), std::string("C:\\DOS\0", 7));
}

TEST_F(Environment, OnlyTheExactNameMatches) {
    // Near misses for GRDEV: a longer name that starts with it, the same letters in lower case,
    // and a longer name that ends with it.
    boot({"GRDEVX=1", "grdev=E", "XGRDEV=C", "EMPTY="});
    EXPECT_EQ(EnvVar("GRDEV"), "");
    EXPECT_EQ(EnvVar("GRDEVX"), std::string("1\0", 2));
    EXPECT_EQ(EnvVar("EMPTY"), "") << "an empty value";
    EXPECT_EQ(EnvVar("NOTTHERE"), "");
}

TEST_F(Environment, LongValueIsCutAtTheCapacity) {
    boot({"GRLMRG=" + std::string(40, '7')});
    CountedString dest(10);
    IOUNIT::GetEnvVar(6, "GRLMRG", dest);
    // The 40 sevens fill the capacity of 10, which leaves no room for the NUL, so none is expected
    // here.
    EXPECT_EQ(dest.str(), std::string(10, '7'));
}

TEST_F(Environment, BlockIsReachedThroughThePrefix) {
    boot({"A=1"});
    auto& mem = platform::machine().mem;
    // The word at offset 2Ch of the program segment prefix holds the segment of the environment
    // block, which is how a DOS program finds it.
    uint16_t seg = mem.read16(platform::FarPtr{platform::kPspSegment, 0x2C});
    EXPECT_EQ(seg, platform::kEnvironmentSegment);
    const char expected[] = "A=1\0"; // and the empty entry after it
    // sizeof counts the written \0 and the literal's own terminator, so five bytes are compared:
    // A, =, 1, the NUL ending the entry and the NUL ending the block.
    for (unsigned i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(mem.read8(platform::FarPtr{seg, uint16_t(i)}), uint8_t(expected[i])) << i;
}

TEST_F(Environment, OversizedEnvironmentKeepsWholeEntriesAndItsEnd) {
    std::vector<std::string> env;
    for (int i = 0; i < 200; ++i) // about 40 KiB
        env.push_back("V" + std::to_string(i) + "=" + std::string(200, 'x'));
    boot(env);
    // The size is 200 x's and the NUL. With their names and NULs, the entries up to V150 take
    // 30996 bytes and the full list 41090, so the cut must fall somewhere between these two.
    EXPECT_EQ(EnvVar("V0").size(), 201u);
    EXPECT_EQ(EnvVar("V150").size(), 201u);
    EXPECT_EQ(EnvVar("V199"), "") << "the entries that do not fit are left out";
}

// Each test runs in a fresh directory of its own.
class Files : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        old_ = fs::current_path();
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable array.
        char tmpl[] = "/tmp/iounit_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::current_path(dir_);
    }
    void TearDown() override {
        // The current directory belongs to the whole process, so it is put back before the folder
        // is removed; later tests would otherwise start in a directory that no longer exists.
        fs::current_path(old_);
        fs::remove_all(dir_);
        MachineTest::TearDown();
    }
    // Reads in binary mode so that the bytes compare exactly; a file that can't be opened gives an
    // empty string.
    static std::string Contents(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path old_, dir_;
};

TEST_F(Files, CreateHandsDosTheNameWithANul) {
    CountedString name(80, "HPGLFILE.HGL");
    uint16_t handle = 0;
    ASSERT_EQ(IOUNIT::FileCreate(name, handle), 0);
    // DOS keeps handles 0 to 4 for the standard devices, so a created file gets 5 or higher.
    EXPECT_GE(handle, 5);
    EXPECT_EQ(IOUNIT::state.pathBuffer.str(), std::string("HPGLFILE.HGL\0", 13));
    auto& mem = platform::machine().mem;
    std::string seen;
    // Reads the same 13 bytes, twelve characters and the NUL, from machine memory at offset 1 of
    // the data segment, where DOS sees them.
    for (uint16_t i = 0; i < 13; ++i)
        seen += char(mem.read8(platform::FarPtr{platform::kDataSegment, uint16_t(1 + i)}));
    EXPECT_EQ(seen, std::string("HPGLFILE.HGL\0", 13));
    EXPECT_EQ(IOUNIT::FileClose(handle), 0);
    EXPECT_TRUE(fs::exists("HPGLFILE.HGL"));
}

// The shared open (read only, others may open too), which no program of this system calls:
// the size and the start as with FileOpen; the file is not written through it.
TEST_F(Files, SharedOpenReadsFromTheStart) {
    uint16_t handle = 0;
    ASSERT_EQ(IOUNIT::FileCreate(CountedString(80, "SHARED.DAT"), handle), 0);
    uint16_t count = 6;
    ASSERT_EQ(IOUNIT::FileWrite(handle, count, "PU0,0;"), 0);
    ASSERT_EQ(IOUNIT::FileClose(handle), 0);
    uint32_t size = 0;
    ASSERT_EQ(IOUNIT::FileOpenShared(CountedString(80, "SHARED.DAT"), handle, size), 0);
    EXPECT_EQ(size, 6u);
    char back[8] = {};
    // Asks for more than the file holds: count goes in as 8 and comes back as 6, the bytes really
    // read.
    count = 8;
    ASSERT_EQ(IOUNIT::FileRead(handle, count, back), 0);
    EXPECT_EQ(std::string(back, count), "PU0,0;");
    count = 2;
    EXPECT_NE(IOUNIT::FileWrite(handle, count, "PD"), 0) << "opened for reading only";
    EXPECT_EQ(IOUNIT::FileClose(handle), 0);
    EXPECT_EQ(Contents("SHARED.DAT"), "PU0,0;");
    EXPECT_EQ(IOUNIT::FileOpenShared(CountedString(80, "NONE.DAT"), handle, size), 2);
}

TEST_F(Files, NameEndingInNulGetsNoSecondOne) {
    CountedString name(80, std::string("A.TXT\0", 6));
    uint16_t handle = 0;
    ASSERT_EQ(IOUNIT::FileCreate(name, handle), 0);
    EXPECT_EQ(IOUNIT::state.pathBuffer.length(), 6);
    IOUNIT::FileClose(handle);
}

TEST_F(Files, WriteCloseOpenReadRoundTrip) {
    uint16_t handle = 0;
    ASSERT_EQ(IOUNIT::FileCreate(CountedString(80, "OUT.HGL"), handle), 0);
    std::string data = "IN;SP1;PU0,0;PD100,100;";
    uint16_t count = uint16_t(data.size());
    ASSERT_EQ(IOUNIT::FileWrite(handle, count, data.data()), 0);
    EXPECT_EQ(count, data.size());
    ASSERT_EQ(IOUNIT::FileClose(handle), 0);
    EXPECT_EQ(Contents("OUT.HGL"), data);

    uint32_t size = 0;
    ASSERT_EQ(IOUNIT::FileOpen(CountedString(80, "OUT.HGL"), handle, size), 0);
    EXPECT_EQ(size, data.size());
    char back[64] = {};
    count = 64;
    ASSERT_EQ(IOUNIT::FileRead(handle, count, back), 0);
    EXPECT_EQ(std::string(back, count), data) << "the open leaves the file at its start";
    // Offset 3 skips "IN;", so the next three bytes are "SP1".
    ASSERT_EQ(IOUNIT::FileSeek(handle, 3), 0);
    count = 3;
    ASSERT_EQ(IOUNIT::FileRead(handle, count, back), 0);
    EXPECT_EQ(std::string(back, count), "SP1");
    EXPECT_EQ(IOUNIT::FileClose(handle), 0);
}

TEST_F(Files, WriteLargerThanTheTransferAreaArrivesWhole) {
    // Three full transfers and a remainder of 17 bytes, so both the repeated and the final partial
    // piece are exercised. The total has to fit the 16-bit count.
    std::string data(3 * IOUNIT::kTransferSize + 17, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    uint16_t handle = 0;
    ASSERT_EQ(IOUNIT::FileCreate(CountedString(80, "BIG"), handle), 0);
    uint16_t count = uint16_t(data.size());
    ASSERT_EQ(IOUNIT::FileWrite(handle, count, data.data()), 0);
    EXPECT_EQ(count, data.size());
    IOUNIT::FileClose(handle);
    EXPECT_EQ(Contents("BIG"), data);
}

TEST_F(Files, ErrorsAreDosCodesAndLeaveResultsAlone) {
    // 77 and 99 are marker values: a failed open or create must leave them unchanged. The codes
    // expected below are DOS's 2 file not found, 3 path not found and 6 invalid handle.
    uint16_t handle = 77;
    uint32_t size = 99;
    EXPECT_EQ(IOUNIT::FileOpen(CountedString(80, "NONE.DAT"), handle, size), 2);
    EXPECT_EQ(handle, 77);
    EXPECT_EQ(size, 99u);
    EXPECT_EQ(IOUNIT::FileCreate(CountedString(80, "../ESCAPE"), handle), 3);
    EXPECT_EQ(IOUNIT::FileCreate(CountedString(80, "/tmp/X"), handle), 3);
    EXPECT_EQ(handle, 77);
    uint16_t count = 5;
    EXPECT_EQ(IOUNIT::FileWrite(12, count, "hello"), 6);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(IOUNIT::FileClose(12), 6);
    EXPECT_EQ(IOUNIT::FileDelete(CountedString(80, "NONE.DAT")), 2);
}

TEST_F(Files, TooManyOpenFiles) {
    uint16_t handle = 0;
    int opened = 0;
    uint16_t err = 0;
    // Creates F0, F1 and so on without closing them until DOS reports error 4, too many open
    // files. The bound of 100 ends the loop should no limit be met, and opened then names the file
    // whose creation failed.
    while ((err = IOUNIT::FileCreate(CountedString(80, "F" + std::to_string(opened)), handle)) ==
               0 &&
           opened < 100)
        ++opened;
    EXPECT_EQ(err, 4);
    EXPECT_EQ(opened, platform::DosFiles::kHandleCount - platform::DosFiles::kFirstFileHandle);
    EXPECT_FALSE(fs::exists("F" + std::to_string(opened))) << "no file left behind";
}

TEST_F(Files, RenameAndDelete) {
    uint16_t handle = 0;
    ASSERT_EQ(IOUNIT::FileCreate(CountedString(80, "OLD.TXT"), handle), 0);
    IOUNIT::FileClose(handle);
    ASSERT_EQ(IOUNIT::FileCreate(CountedString(80, "TAKEN.TXT"), handle), 0);
    IOUNIT::FileClose(handle);
    // Renaming onto an existing name is refused with 5, access denied, and OLD.TXT stays in place
    // for the rename that follows.
    EXPECT_EQ(IOUNIT::FileRename(CountedString(80, "OLD.TXT"), CountedString(80, "TAKEN.TXT")), 5);
    EXPECT_EQ(IOUNIT::FileRename(CountedString(80, "OLD.TXT"), CountedString(80, "NEW.TXT")), 0);
    EXPECT_TRUE(fs::exists("NEW.TXT"));
    EXPECT_FALSE(fs::exists("OLD.TXT"));
    EXPECT_EQ(IOUNIT::state.renameBuffer.str(), std::string("NEW.TXT\0", 8));
    EXPECT_EQ(IOUNIT::FileDelete(CountedString(80, "NEW.TXT")), 0);
    EXPECT_FALSE(fs::exists("NEW.TXT"));
}

// What handles 0 to 2 receive when a console is set.
struct RecordingConsole : platform::DosConsole {
    std::string written;
    // Hands out the same line on each call, cut to max; no position is kept, so this console never
    // reports an end of input.
    uint16_t read(uint8_t* buf, uint16_t max) override {
        const char line[] = "Y\r\n";
        uint16_t n = std::min<uint16_t>(max, 3);
        std::copy_n(line, n, buf);
        return n;
    }
    void write(const uint8_t* buf, uint16_t n) override { written.append((const char*)buf, n); }
};

TEST_F(Files, ConsoleHandlesGoToTheConsole) {
    RecordingConsole con;
    platform::machine().get<platform::Dos>()->setConsole(&con);
    uint16_t count = 5;
    EXPECT_EQ(IOUNIT::FileWrite(1, count, "Hi\r\n!"), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(con.written, "Hi\r\n!");
    char buf[10];
    count = 10;
    EXPECT_EQ(IOUNIT::FileRead(0, count, buf), 0);
    EXPECT_EQ(std::string(buf, count), "Y\r\n");
}

TEST_F(Files, WithoutAConsoleHandleZeroIsAtItsEnd) {
    platform::machine().get<platform::Dos>()->setConsole(nullptr);
    char buf[10];
    uint16_t count = 10;
    // Success with a count of 0 is how DOS reports the end of a file.
    EXPECT_EQ(IOUNIT::FileRead(0, count, buf), 0);
    EXPECT_EQ(count, 0);
    testing::internal::CaptureStdout();
    count = 3;
    EXPECT_EQ(IOUNIT::FileWrite(1, count, "ok\n"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ok\n");
}

TEST_F(Files, DosCallKeepsTheReturnedRegisters) {
    clock->set(1, 2, 3, 4);
    // Function 2Ch, get time, returns hour and minute in CX and second and hundredths in DX, so
    // the clock's 1, 2, 3, 4 become 0102h and 0304h.
    EXPECT_EQ(IOUNIT::DosCall(0x2C00, 0, 0, 0), 0);
    EXPECT_EQ(IOUNIT::state.dosResultCx, 0x0102);
    EXPECT_EQ(IOUNIT::state.dosResultDx, 0x0304);
    EXPECT_EQ(IOUNIT::DosCall(0xFF00, 0, 0, 0), 1) << "an unknown function";
}

struct LatchPort : platform::PortDevice {
    uint8_t value = 0;
    std::vector<uint16_t> ports() const override { return {0x0300}; }
    // Returns the complement of the latched byte, so a read can't be mistaken for an echo of the
    // write: 12h written reads back as EDh.
    uint8_t in(uint16_t) override { return uint8_t(~value); }
    void out(uint16_t, uint8_t v) override { value = v; }
};

TEST_F(Files, PortsGoThroughTheMachine) {
    LatchPort latch;
    platform::machine().ports.attach(latch);
    IOUNIT::PortOut(0x0300, 0x12);
    EXPECT_EQ(latch.value, 0x12);
    EXPECT_EQ(IOUNIT::PortIn(0x0300), 0xED);
    // The latch is a local object, so it is taken off the machine's ports before it goes out of
    // scope.
    platform::machine().ports.detach(latch);
}

} // namespace
