/*
 * Feeds scripted console lines to the run time's typed reads and checks the values, the input left
 * over and the error stops. A read takes what it needs from the current line, and readLn drops the
 * rest, so the tests pair the two to keep answers apart. A failed read throws ProgramExit, whose
 * message quotes the question set beforehand. The last test covers the checked real arithmetic,
 * which reports its faults the same way.
 */
#include "platform/board/board.h"
#include "platform/core/machine.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text_input.h"
#include "support/host_script.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class TextInputTest : public testing::Test {
  protected:
    // The machine must be up before the console, which is built on it. The question set here is
    // the one the expected error messages quote.
    void SetUp() override {
        platform::bootMachine(platform::MachineConfig{});
        script = std::make_unique<platform::ScriptedConsole>(platform::machine());
        platform::setInputQuestion("VALUE =");
    }
    void TearDown() override {
        // The console goes first, while the machine it was built on still exists.
        script.reset();
        platform::shutdownMachine();
    }
    void Lines(const std::vector<std::string>& lines) {
        for (const auto& l : lines)
            script->pushLine(l);
    }
    std::unique_ptr<platform::ScriptedConsole> script;
};

// Runs read and returns the error stop it ended with.
template <class F> platform::ProgramExit StopOf(F read) {
    // Only ProgramExit is caught; another exception passes through and fails the test by itself.
    try {
        read();
    } catch (const platform::ProgramExit& e) {
        return e;
    }
    // Reached only when the read returned normally. The failure is not fatal, so a stop with code
    // 0 is returned and the caller's own checks still run.
    ADD_FAILURE() << "no error stop";
    return platform::ProgramExit(0, "");
}

struct RealCase {
    std::vector<std::string> lines;
    float value;
};

TEST_F(TextInputTest, RealsAcceptedWithWhatFollowsIgnored) {
    const RealCase cases[] = {
        {{"150"}, 150},
        {{"150 MHz"}, 150},
        {{"   -1.5E3 rest of line"}, -1500},
        {{"\t7\tkHz"}, 7},
        {{".5"}, 0.5f},
        {{"5."}, 5},
        {{"+2e-2"}, 0.02f},
        {{"0.1"}, 0.1f}, // rounded once, to the nearest 4-byte real
        {{"3.4e38"}, 3.4e38f},
        {{"1e-50"}, 0},                   // too small for a 4-byte real: 0
        {{"", "   ", "\t", "42 Hz"}, 42}, // empty and blank lines before the number are skipped
    };
    // The values are compared exactly, so a result rounded twice could fail. After "150 MHz" the
    // unit is still waiting on the line, and the readLn at the end removes it before the next
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        Lines(c.lines);
        EXPECT_EQ(platform::readReal(), c.value);
        platform::readLn();
    }
}

// The range is symmetric: -32767 is the lowest value accepted, although the 16-bit type could hold
// -32768. Leading zeros do not mean octal.
TEST_F(TextInputTest, IntegersInTheAcceptedRange) {
    const std::pair<const char*, int16_t> cases[] = {
        {"5", 5}, {"+5 th", 5}, {"-0", 0}, {"32767", 32767}, {"-32767", -32767}, {" 007", 7}};
    for (auto [line, value] : cases) {
        SCOPED_TRACE(line);
        Lines({line});
        EXPECT_EQ(platform::readInteger(), value);
        platform::readLn();
    }
}

TEST_F(TextInputTest, ReadLnDiscardsTheRestSoTheNextReadTakesTheNextLine) {
    // The first read takes 1 and readLn drops " 2 3", so the integer read sees 4. Likewise 'Y' is
    // taken and "es please" dropped. The empty line answers with a blank but still has to be ended
    // by its own readLn.
    Lines({"1 2 3", "4", "Yes please", "", "N"});
    EXPECT_EQ(platform::readReal(), 1);
    platform::readLn();
    EXPECT_EQ(platform::readInteger(), 4);
    platform::readLn();
    EXPECT_EQ(platform::readChar(), 'Y');
    platform::readLn();
    EXPECT_EQ(platform::readChar(), ' ') << "an empty answer reads as a blank";
    platform::readLn();
    EXPECT_EQ(platform::readChar(), 'N');
    platform::readLn();
}

// A line longer than the run time's buffer is read whole: the number after a long run of blanks
// is the answer, and the next answer is the next line.
TEST_F(TextInputTest, LongLinesAreReadWhole) {
    // 1 << 16 is 65536, one more than a 16-bit count can hold, so a length kept in 16 bits would
    // wrap to 0. The case with 124 blanks puts the digits of 123.25 at characters 125 to 130 of
    // the line.
    const std::string blanks125(125, ' '), blanks64k(1 << 16, ' ');
    struct Case {
        const char* name;
        std::string line;
        float value;
    } cases[] = {
        {"125 blanks", blanks125 + "18", 18},
        {"64 KiB of blanks", blanks64k + "18", 18},
        {"a long tail after the number", "5 " + std::string(300, 'x'), 5},
        {"the number across a buffer's end", std::string(124, ' ') + "123.25", 123.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines({c.line, "7"});
        EXPECT_EQ(platform::readReal(), c.value);
        platform::readLn();
        EXPECT_EQ(platform::readReal(), 7) << "the next answer is the next line";
        platform::readLn();
    }
    // No read comes before this readLn, so it has to fetch the line of 201 characters itself and
    // drop all of it.
    Lines({std::string(200, ' ') + "Y"});
    platform::readLn();
    Lines({"N"});
    EXPECT_EQ(platform::readChar(), 'N') << "a long line skipped whole";
}

TEST_F(TextInputTest, ACharacterIsTakenAsItStands) {
    Lines({" N"});
    EXPECT_EQ(platform::readChar(), ' ') << "no blanks are skipped before a character";
}

TEST_F(TextInputTest, AnswersComeThroughHandleZeroAndAreEchoed) {
    Lines({"12.5 MHz"});
    EXPECT_EQ(platform::readReal(), 12.5f);
    // The transcript must show the whole typed line with its line end, including the unit that the
    // number read left alone.
    EXPECT_NE(script->transcriptText().find("12.5 MHz\r\n"), std::string::npos);
}

// The flag selects the integer or the real reader. The message needs to be only a part of the full
// text, so one row per kind of error spells it out and the others give just the quoted input.
struct ErrorCase {
    bool integer;
    std::vector<std::string> lines;
    int code;
    std::string message;
};

TEST_F(TextInputTest, MalformedNumbersStopTheProgram) {
    // Code 106 means the text has the wrong form, 205 a real beyond the 4-byte range, 201 an
    // integer out of range, and 1 that the input ran out. 1e39 is well formed but above the
    // largest 4-byte real, about 3.4e38. Blank lines are no answer, so two of them still lead to
    // the end of input.
    const ErrorCase cases[] = {
        {false, {"abc"}, 106, "error 106: not a number for \"VALUE =\": read \"abc\""},
        {false, {"150MHz"}, 106, "read \"150MHz\""},
        {false, {"1,5"}, 106, "read \"1,5\""},
        {false, {"1e"}, 106, "read \"1e\""},
        {false, {"e5"}, 106, "read \"e5\""},
        {false, {"."}, 106, "read \".\""},
        {false, {"-"}, 106, "read \"-\""},
        {false, {"1e39"}, 205, "error 205: number too large for \"VALUE =\": read \"1e39\""},
        {false, {"-1e400"}, 205, "read \"-1e400\""},
        {true,
         {"40000"},
         201,
         "error 201: number out of range -32767 to 32767 for \"VALUE =\": read \"40000\""},
        {true, {"32768"}, 201, "read \"32768\""},
        {true, {"-32768"}, 201, "read \"-32768\""},
        {true, {"99999999999999999999"}, 201, "read \"99999999999999999999\""},
        {true, {"3.5"}, 106, "error 106: not an integer for \"VALUE =\": read \"3.5\""},
        {true, {"0x10"}, 106, "read \"0x10\""},
        {false, {}, 1, "end of input: no answer for \"VALUE =\""},
        {true, {"", "  "}, 1, "end of input: no answer for \"VALUE =\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The case before ended in an exception without a readLn, so the reader's state is reset
        // before new lines are queued.
        platform::resetTextInput();
        Lines(c.lines);
        auto e = StopOf([&] { c.integer ? platform::readInteger() : platform::readReal(); });
        EXPECT_EQ(e.code(), c.code);
        EXPECT_NE(e.message().find(c.message), std::string::npos) << e.message();
        // Takes out the lines the failed read did not reach, or they would answer the next case.
        while (script->readLine()) {
        }
    }
}

// Sets its own question to show that the message follows the latest one. The exact code is left
// open here, as long as it is not 0.
TEST_F(TextInputTest, EndOfInputBeforeACharacter) {
    platform::setInputQuestion("DRAW GRIDS (Y/N) ?");
    auto e = StopOf([] { platform::readChar(); });
    EXPECT_NE(e.code(), 0);
    EXPECT_EQ(e.message(), "end of input: no answer for \"DRAW GRIDS (Y/N) ?\"");
}

// Needs no machine, so it stands outside the fixture. A zero divisor alone does not settle the
// code: 1 / 0 is a division by zero, 200, but 0 / 0 has no value and is 207. Dividing the largest
// long double by 0.5 doubles it, which overflows with 205.
TEST(RealArithmetic, FaultsStopWithTheirCodes) {
    struct Case {
        long double a, b;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {1, 0, 200, "error 200: division by zero (q)"},
        {-1, 0, 200, "error 200: division by zero (q)"},
        {0, 0, 207, "error 207: invalid floating point operation (q)"},
        {NAN, 1, 207, "error 207: invalid floating point operation (q)"},
        {INFINITY, INFINITY, 207, "error 207: invalid floating point operation (q)"},
        {LDBL_MAX, 0.5L, 205, "error 205: floating point overflow (q)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto e = StopOf([&] { platform::realDivide(c.a, c.b, "q"); });
        EXPECT_EQ(e.code(), c.code);
        EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_EQ(platform::realDivide(10, 4, "q"), 2.5L);
    // The largest 4-byte real must still be stored unchanged. The factor 2.0L makes the next
    // product a long double, so it arrives finite and the overflow is found by the store itself.
    EXPECT_EQ(platform::realStore(FLT_MAX, "s"), FLT_MAX);
    EXPECT_EQ(StopOf([] { platform::realStore(2.0L * FLT_MAX, "s"); }).code(), 205);
    EXPECT_EQ(StopOf([] { platform::realStore(NAN, "s"); }).code(), 207);
}

} // namespace
