#include "strings/strings.h"

#include <algorithm>

namespace strings {

void CountedString::assign(std::string_view text) {
    std::size_t n = std::min<std::size_t>(text.size(), capacity_);
    std::copy_n(text.data(), n, chars());
    bytes_[0] = uint8_t(n);
}

namespace {

// Character i of dest (1-based) when it lies inside the variable's capacity, else nullptr:
// characters that would fall past the capacity are dropped.
char* slot(CountedString& s, unsigned i) {
    return i >= 1 && i <= s.capacity() ? &s[i] : nullptr;
}

} // namespace

// The tail is moved from its end backwards so that it may overlap its new place. A result longer
// than the capacity keeps its first capacity characters (the length byte never wraps past it).
void StrInsert(uint16_t count, const char* source, CountedString& dest, uint16_t pos) {
    unsigned length = dest.length();
    if (length != 0)
        for (unsigned i = length; i >= pos && i >= 1; --i)
            if (char* to = slot(dest, i + count)) *to = dest[i];
    for (unsigned j = 0; j < count; ++j)
        if (char* to = slot(dest, pos + j)) *to = source[j];
    dest.setLength(length + count);
}

// The tail is moved from its front. The length wraps in its byte as stored, bounded by the
// capacity; the callers never delete past the end.
void StrDelete(CountedString& s, uint16_t pos, uint16_t count) {
    unsigned length = s.length();
    for (unsigned i = unsigned(pos) + count; i <= length; ++i)
        if (char* to = slot(s, i - count)) *to = s[i];
    s.setLength(uint8_t(length - count));
}

void StrAppend(CountedString& dest, uint16_t count, const char* source) {
    StrInsert(count, source, dest, uint16_t(dest.length() + 1));
}

char UpCaseChar(char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c >= 0x61 && c <= 0x7A ? char(c - 0x20) : ch;
}

namespace {

char Same(char c) {
    return c;
}

// Whether pat matches text at 1-based position p, its first character already compared.
template <char (*Fold)(char)>
bool RestMatches(uint16_t patLen, const char* pat, const char* text, unsigned p) {
    for (unsigned k = 1; k < patLen; ++k)
        if (Fold(text[p - 1 + k]) != Fold(pat[k])) return false;
    return true;
}

// An empty pattern is found nowhere.
template <char (*Fold)(char)>
uint16_t Find(uint16_t patLen, const char* pat, uint16_t textLen, const char* text,
              uint16_t start) {
    if (patLen == 0 || textLen < patLen) return 0;
    unsigned last = unsigned(textLen) - patLen + 1;
    if (start > last) return 0;
    char first = Fold(pat[0]);
    for (unsigned p = std::max<unsigned>(start, 1); p <= last; ++p)
        if (Fold(text[p - 1]) == first && RestMatches<Fold>(patLen, pat, text, p))
            return uint16_t(p);
    return 0;
}

// The scan starts at limit, but never where the pattern would run past the text's end.
template <char (*Fold)(char)>
uint16_t FindLast(uint16_t patLen, const char* pat, uint16_t textLen, const char* text,
                  uint16_t limit) {
    if (patLen == 0 || textLen < patLen) return 0;
    unsigned p = std::min<unsigned>(limit, unsigned(textLen) - patLen + 1);
    char first = Fold(pat[0]);
    for (; p >= 1; --p)
        if (Fold(text[p - 1]) == first && RestMatches<Fold>(patLen, pat, text, p))
            return uint16_t(p);
    return 0;
}

} // namespace

uint16_t FindText(uint16_t patLen, const char* pat, uint16_t textLen, const char* text,
                  uint16_t start) {
    return Find<Same>(patLen, pat, textLen, text, start);
}

uint16_t FindTextNoCase(uint16_t patLen, const char* pat, uint16_t textLen, const char* text,
                        uint16_t start) {
    return Find<UpCaseChar>(patLen, pat, textLen, text, start);
}

uint16_t FindLastText(uint16_t patLen, const char* pat, uint16_t textLen, const char* text,
                      uint16_t limit) {
    return FindLast<Same>(patLen, pat, textLen, text, limit);
}

uint16_t FindLastNoCase(uint16_t patLen, const char* pat, uint16_t textLen, const char* text,
                        uint16_t limit) {
    return FindLast<UpCaseChar>(patLen, pat, textLen, text, limit);
}

} // namespace strings
