// Length-prefixed strings and the operations the toolkit builds its texts with.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace strings {

// A counted string: a length byte (0..255), then the characters. It carries the declared
// capacity of its variable; nothing stored in it ever goes past that capacity.
class CountedString {
  public:
    explicit CountedString(uint8_t capacity = 255) : capacity_(capacity) {}
    CountedString(uint8_t capacity, std::string_view text) : capacity_(capacity) { assign(text); }

    uint8_t capacity() const { return capacity_; }
    uint8_t length() const { return bytes_[0]; }
    bool empty() const { return bytes_[0] == 0; }
    // Sets the length byte; it is bounded by the capacity.
    void setLength(unsigned n) { bytes_[0] = uint8_t(n > capacity_ ? capacity_ : n); }
    void clear() { bytes_[0] = 0; }
    // Replaces the contents; a text longer than the capacity is cut.
    void assign(std::string_view text);

    // Character i, counted from 1; index 0 is the length byte.
    char& operator[](unsigned i) { return reinterpret_cast<char&>(bytes_[i & 0xFF]); }
    char operator[](unsigned i) const { return char(bytes_[i & 0xFF]); }
    // The address of the first character.
    const char* chars() const { return reinterpret_cast<const char*>(&bytes_[1]); }
    char* chars() { return reinterpret_cast<char*>(&bytes_[1]); }
    // The length byte followed by the characters.
    const uint8_t* bytes() const { return bytes_; }

    std::string_view view() const { return {chars(), length()}; }
    std::string str() const { return std::string(view()); }

  private:
    uint8_t capacity_;
    uint8_t bytes_[256] = {};
};

// The declared capacity that the callers pass along travels inside CountedString.
void StrInsert(uint16_t count, const char* source, CountedString& dest, uint16_t pos);
void StrDelete(CountedString& s, uint16_t pos, uint16_t count);
void StrAppend(CountedString& dest, uint16_t count, const char* source);
char UpCaseChar(char ch);
uint16_t FindText(uint16_t patLen, const char* pat, uint16_t textLen, const char* text,
                  uint16_t start);
uint16_t FindTextNoCase(uint16_t patLen, const char* pat, uint16_t textLen, const char* text,
                        uint16_t start);
uint16_t FindLastText(uint16_t patLen, const char* pat, uint16_t textLen, const char* text,
                      uint16_t limit);
uint16_t FindLastNoCase(uint16_t patLen, const char* pat, uint16_t textLen, const char* text,
                        uint16_t limit);

// Conveniences for callers that hold a whole constant text.
inline void StrAppend(CountedString& dest, std::string_view text) {
    StrAppend(dest, uint16_t(text.size()), text.data());
}

} // namespace strings
