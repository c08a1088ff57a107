/*
 * Checks the counted-string routines with tables of cases and single tests. Character positions
 * start at 1, which leaves 0 free as the search result for "not found". The parameterised suites
 * run one routine on a case struct and compare the outcome, while the single tests take capacity
 * limits, overlapping storage and case folding. CaseName builds a test name from the inputs of a
 * case, so cases within one suite need inputs that give different names.
 */
#include "strings/strings.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <string>

using strings::CountedString;

namespace {

// pos is the place the first inserted character takes, so length + 1 appends: "!" at 4 turns "abc"
// into "abc!".
struct InsertCase {
    std::string dest;
    std::string source;
    uint16_t pos;
    std::string expected;
};

class StrInsertTest : public testing::TestWithParam<InsertCase> {};

TEST_P(StrInsertTest, MovesTheTailAndCopiesTheSource) {
    const InsertCase& c = GetParam();
    CountedString s(255, c.dest);
    strings::StrInsert(uint16_t(c.source.size()), c.source.data(), s, c.pos);
    EXPECT_EQ(s.str(), c.expected);
    EXPECT_EQ(s.length(), c.expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrInsertTest,
    testing::Values(InsertCase{"", "x", 1, "x"},             // empty string grows to 1
                    InsertCase{"7", "0", 1, "07"},           // leading zero of a label
                    InsertCase{"abc", "XY", 2, "aXYbc"},     // overlapping tail move
                    InsertCase{"abc", "XYZW", 1, "XYZWabc"}, // move farther than tail
                    InsertCase{"abc", "!", 4, "abc!"},       // at length + 1
                    InsertCase{"abc", "", 2, "abc"}),        // nothing to insert
    [](const testing::TestParamInfo<InsertCase>& i) {
        return testsupport::CaseName(
            {i.param.source, "into", i.param.dest, "at", std::to_string(i.param.pos)});
    });

TEST(StrInsert, ResultIsCutAtTheCapacity) {
    CountedString s(5, "abcd");
    // Uncut, the result would be the seven characters "aXYZbcd". Capacity 5 keeps "aXYZb": the
    // inserted text stays whole and the tail loses its end.
    strings::StrInsert(3, "XYZ", s, 2);
    EXPECT_EQ(s.length(), 5);
    EXPECT_EQ(s.str(), "aXYZb");
    // A full 255-character string does not wrap its length byte.
    CountedString full(255, std::string(255, 'a'));
    strings::StrInsert(2, "zz", full, 1);
    EXPECT_EQ(full.length(), 255);
    EXPECT_EQ(full.str().substr(0, 3), "zza");
}

TEST(StrInsert, SourceMayBeTheDestinationsOwnCharacters) {
    // The tail is moved first, then the source is read from where the tail now lies.
    CountedString s(255, "ab");
    // &s[2] points at 'b' when the call starts. Once "ab" has moved up by one, that slot holds
    // 'a', hence "aab"; copying the source before the move would give "bab".
    strings::StrInsert(1, &s[2], s, 1);
    EXPECT_EQ(s.str(), "aab");
}

struct DeleteCase {
    std::string s;
    uint16_t pos, count;
    std::string expected;
};

class StrDeleteTest : public testing::TestWithParam<DeleteCase> {};

TEST_P(StrDeleteTest, MovesTheTailToThePosition) {
    const DeleteCase& c = GetParam();
    CountedString s(255, c.s);
    // The characters after the deleted run close the gap: taking 3 from position 2 of "abcdef"
    // drops "bcd" and joins "a" to "ef".
    strings::StrDelete(s, c.pos, c.count);
    EXPECT_EQ(s.str(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrDeleteTest,
    testing::Values(DeleteCase{"-0.5", 1, 2, ".5"}, DeleteCase{"abcdef", 2, 3, "aef"},
                    DeleteCase{"abcdef", 4, 3, "abc"}, DeleteCase{"abc", 1, 3, ""},
                    DeleteCase{"abc", 2, 0, "abc"}),
    [](const testing::TestParamInfo<DeleteCase>& i) {
        return testsupport::CaseName(
            {std::to_string(i.param.count), "at", std::to_string(i.param.pos), "of", i.param.s});
    });

TEST(StrDelete, LengthPastTheEndStaysWithinTheCapacity) {
    CountedString s(10, "ab");
    strings::StrDelete(s, 1, 3); // never done by a caller; the length byte wraps and is bounded
    // 2 - 3 wraps to 255 in a byte, far above the capacity of 10. Just the bound is checked, so
    // the text left behind is not fixed by this test.
    EXPECT_LE(s.length(), s.capacity());
}

TEST(StrAppend, AddsAfterTheLastCharacterAndCutsAtCapacity) {
    CountedString s(6, "PU");
    strings::StrAppend(s, "12,");
    EXPECT_EQ(s.str(), "PU12,");
    // Five of the six places are taken, so just the "3" still fits.
    strings::StrAppend(s, 4, "3456");
    EXPECT_EQ(s.str(), "PU12,3");
    CountedString e(255);
    strings::StrAppend(e, 0, "");
    EXPECT_TRUE(e.empty());
}

TEST(UpCaseChar, OnlyLowerCaseLettersChange) {
    // 0x60 and 0x7B lie directly outside 'a' to 'z' and would expose a range that is off by one;
    // 0xE1 shows that a byte above 0x7F passes unchanged.
    struct {
        unsigned char in, out;
    } cases[] = {{0x61, 0x41}, {0x7A, 0x5A}, {0x6D, 0x4D}, {0x40, 0x40},
                 {0x7B, 0x7B}, {0x60, 0x60}, {0x41, 0x41}, {0xE1, 0xE1}};
    for (auto c : cases)
        EXPECT_EQ(static_cast<unsigned char>(strings::UpCaseChar(char(c.in))), c.out)
            << std::hex << int(c.in);
}

// from is the first place a match may start for the forward searches but the last such place for
// the backward ones. expected is the start of the match, or 0.
struct FindCase {
    std::string pat, text;
    uint16_t from;
    uint16_t expected;
};

std::string FindCaseName(const testing::TestParamInfo<FindCase>& i) {
    return testsupport::CaseName(
        {i.param.pat, "in", i.param.text, "from", std::to_string(i.param.from)});
}

class FindTextTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindTextTest, FirstOccurrenceAtOrAfterStart) {
    const FindCase& c = GetParam();
    // The last place a match can start is text length - pattern length + 1, which is 2 for "ab" in
    // "xab"; starting at 3 therefore gives 0.
    EXPECT_EQ(strings::FindText(uint16_t(c.pat.size()), c.pat.data(), uint16_t(c.text.size()),
                                c.text.data(), c.from),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextTest,
    testing::Values(FindCase{"16", std::string("E16\0", 4), 1, 2},
                    FindCase{"16", std::string("E16\0", 4), 3, 0},
                    FindCase{"ab", "xaab", 1, 3}, // a false start before the match
                    FindCase{"ab", "abab", 2, 3}, // from inside the first occurrence
                    FindCase{"abc", "ab", 1, 0},  // text shorter than the pattern
                    FindCase{"ab", "xab", 3, 0},  // start past the last place
                    FindCase{"ab", "xab", 2, 2},  // start at the last place
                    FindCase{"Ab", "xab", 1, 0}), // case matters
    FindCaseName);

TEST(FindTextNoCase, ComparesUpperCaseOfBothSides) {
    EXPECT_EQ(strings::FindTextNoCase(2, "ab", 3, "XAB", 1), 2);
    EXPECT_EQ(strings::FindTextNoCase(2, "Ab", 3, "xaB", 1), 2);
    EXPECT_EQ(strings::FindTextNoCase(2, "ab", 3, "XAC", 1), 0);
}

class FindLastTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindLastTest, LastOccurrenceStartingAtOrBeforeLimit) {
    const FindCase& c = GetParam();
    // The limit applies to the start of the match, not its end: in "abxab" a limit of 4 accepts
    // the match covering 4 and 5, and a limit of 3 falls back to the one at 1.
    EXPECT_EQ(strings::FindLastText(uint16_t(c.pat.size()), c.pat.data(), uint16_t(c.text.size()),
                                    c.text.data(), c.from),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindLastTest,
                         testing::Values(FindCase{"ab", "abxab", 5, 4},
                                         FindCase{"ab", "abxab", 4, 4},
                                         FindCase{"ab", "abxab", 3, 1},
                                         FindCase{"ab", "xxxab", 3, 0},
                                         FindCase{"ab", "abxab", 200, 4}), // limit past the end
                         FindCaseName);

TEST(FindLastNoCase, ComparesUpperCaseOfBothSides) {
    EXPECT_EQ(strings::FindLastNoCase(2, "AB", 5, "abxAb", 5), 4);
    EXPECT_EQ(strings::FindLastNoCase(2, "AB", 5, "abxAc", 5), 1);
}

TEST(Find, EmptyPatternIsFoundNowhere) {
    // The result is 0 and not the start position, unlike std::string::find, which finds an empty
    // pattern right where the search begins.
    EXPECT_EQ(strings::FindText(0, "", 3, "abc", 1), 0);
    EXPECT_EQ(strings::FindLastText(0, "", 3, "abc", 3), 0);
}

} // namespace
