/*
 * Turns the drawn glyphs of characters 00h to 7Fh into the bytes of an 8x8 font while the program
 * is being compiled. A static assertion first has the shape of each drawing checked, then the
 * drawings are packed into one constant, a byte per pixel row, and the accessor hands out a
 * reference to it. There is no state that changes and no order of calls to keep. The BIOS set-up
 * copies the bytes into the memory of the virtual PC, so an edited drawing reaches programs there
 * after a rebuild.
 */
#include "platform/bios/rom_font.h"

#include <string_view>

namespace platform {

namespace {

// One character per line: eight rows of eight pixels, top row first, 'X' set, '.' clear.
constexpr std::string_view kGlyphs[128] = {
    /* 00 */ "........ ........ ........ ........ ........ ........ ........ ........",
    /* 01 */ ".XXXXXX. X......X X.X..X.X X......X X.XXXX.X X..XX..X X......X .XXXXXX.",
    /* 02 */ ".XXXXXX. XXXXXXXX XX.XX.XX XXXXXXXX XX....XX XXX..XXX XXXXXXXX .XXXXXX.",
    /* 03 */ ".XX.XX.. XXXXXXX. XXXXXXX. XXXXXXX. .XXXXX.. ..XXX... ...X.... ........",
    /* 04 */ "...X.... ..XXX... .XXXXX.. XXXXXXX. .XXXXX.. ..XXX... ...X.... ........",
    /* 05 */ "..XXX... .XXXXX.. ..XXX... XXXXXXX. XXXXXXX. ...X.... ..XXX... ........",
    /* 06 */ "...X.... ..XXX... .XXXXX.. XXXXXXX. XXXXXXX. ...X.... ..XXX... ........",
    /* 07 */ "........ ........ ...XX... ..XXXX.. ..XXXX.. ...XX... ........ ........",
    /* 08 */ "XXXXXXXX XXXXXXXX XXX..XXX XX....XX XX....XX XXX..XXX XXXXXXXX XXXXXXXX",
    /* 09 */ "........ ..XXXX.. .XX..XX. .X....X. .X....X. .XX..XX. ..XXXX.. ........",
    /* 0A */ "XXXXXXXX XX....XX X..XX..X X.XXXX.X X.XXXX.X X..XX..X XX....XX XXXXXXXX",
    /* 0B */ "....XXXX ......XX .....X.X .XXXX..X XX..XX.. XX..XX.. XX..XX.. .XXXX...",
    /* 0C */ ".XXXX... XX..XX.. XX..XX.. XX..XX.. .XXXX... ..XX.... XXXXXX.. ..XX....",
    /* 0D */ "...XXXX. ...XX.XX ...XX... ...XX... .XXXX... XXXXX... .XXX.... ........",
    /* 0E */ ".XXXXXX. .XX...X. .XXXXXX. .XX...X. .XX..XX. XXX.XXX. XXX.XX.. XX......",
    /* 0F */ "X..XX..X .X.XX.X. ..XXXX.. XXX..XXX XXX..XXX ..XXXX.. .X.XX.X. X..XX..X",
    /* 10 */ "X....... XXX..... XXXXX... XXXXXXX. XXXXX... XXX..... X....... ........",
    /* 11 */ "......X. ....XXX. ..XXXXX. XXXXXXX. ..XXXXX. ....XXX. ......X. ........",
    /* 12 */ "..XX.... .XXXX... XXXXXX.. ..XX.... XXXXXX.. .XXXX... ..XX.... ........",
    /* 13 */ "XX..XX.. XX..XX.. XX..XX.. XX..XX.. XX..XX.. ........ XX..XX.. ........",
    /* 14 */ ".XXXXXXX XX.XX.XX XX.XX.XX .XXXX.XX ...XX.XX ...XX.XX ...XX.XX ........",
    /* 15 */ "..XXXXX. .XX..... ..XXXX.. .XX..XX. .XX..XX. ..XXXX.. XX..XX.. .XXXX...",
    /* 16 */ "........ ........ ........ ........ XXXXXXX. XXXXXXX. XXXXXXX. ........",
    /* 17 */ "..XX.... .XXXX... XXXXXX.. ..XX.... XXXXXX.. .XXXX... ..XX.... XXXXXXXX",
    /* 18 */ "..XX.... .XXXX... XXXXXX.. ..XX.... ..XX.... ..XX.... ..XX.... ........",
    /* 19 */ "..XX.... ..XX.... ..XX.... ..XX.... XXXXXX.. .XXXX... ..XX.... ........",
    /* 1A */ "........ ...XX... ....XX.. XXXXXXX. ....XX.. ...XX... ........ ........",
    /* 1B */ "........ ..XX.... .XX..... XXXXXXX. .XX..... ..XX.... ........ ........",
    /* 1C */ "........ ........ XX...... XX...... XX...... XXXXXXX. ........ ........",
    /* 1D */ "........ ..X..X.. .XX..XX. XXXXXXXX .XX..XX. ..X..X.. ........ ........",
    /* 1E */ "........ ...X.... ..XXX... .XXXXX.. XXXXXXX. XXXXXXX. ........ ........",
    /* 1F */ "........ XXXXXXX. XXXXXXX. .XXXXX.. ..XXX... ...X.... ........ ........",
    /*    */ "........ ........ ........ ........ ........ ........ ........ ........",
    /* !  */ "..XX.... .XXXX... .XXXX... ..XX.... ..XX.... ........ ..XX.... ........",
    /* "  */ ".XX.XX.. .XX.XX.. ........ ........ ........ ........ ........ ........",
    /* #  */ ".XX.XX.. .XX.XX.. XXXXXXX. .XX.XX.. XXXXXXX. .XX.XX.. .XX.XX.. ........",
    /* $  */ "..XX.... .XXXXX.. XX...... .XXXX... ....XX.. XXXXX... ..XX.... ........",
    /* %  */ "........ XX...XX. XX..XX.. ...XX... ..XX.... .XX..XX. XX...XX. ........",
    /* &  */ "..XXX... .XX.XX.. ..XXX... .XXX.XX. XX.XXX.. XX..XX.. .XXX.XX. ........",
    /* '  */ ".XX..... .XX..... XX...... ........ ........ ........ ........ ........",
    /* (  */ "...XX... ..XX.... .XX..... .XX..... .XX..... ..XX.... ...XX... ........",
    /* )  */ ".XX..... ..XX.... ...XX... ...XX... ...XX... ..XX.... .XX..... ........",
    /* *  */ "........ .XX..XX. ..XXXX.. XXXXXXXX ..XXXX.. .XX..XX. ........ ........",
    /* +  */ "........ ..XX.... ..XX.... XXXXXX.. ..XX.... ..XX.... ........ ........",
    /* ,  */ "........ ........ ........ ........ ........ ..XX.... ..XX.... .XX.....",
    /* -  */ "........ ........ ........ XXXXXX.. ........ ........ ........ ........",
    /* .  */ "........ ........ ........ ........ ........ ..XX.... ..XX.... ........",
    /* /  */ ".....XX. ....XX.. ...XX... ..XX.... .XX..... XX...... X....... ........",
    /* 0  */ ".XXXXX.. XX...XX. XX..XXX. XX.XXXX. XXXX.XX. XXX..XX. .XXXXX.. ........",
    /* 1  */ "..XX.... .XXX.... ..XX.... ..XX.... ..XX.... ..XX.... XXXXXX.. ........",
    /* 2  */ ".XXXX... XX..XX.. ....XX.. ..XXX... .XX..... XX..XX.. XXXXXX.. ........",
    /* 3  */ ".XXXX... XX..XX.. ....XX.. ..XXX... ....XX.. XX..XX.. .XXXX... ........",
    /* 4  */ "...XXX.. ..XXXX.. .XX.XX.. XX..XX.. XXXXXXX. ....XX.. ...XXXX. ........",
    /* 5  */ "XXXXXX.. XX...... XXXXX... ....XX.. ....XX.. XX..XX.. .XXXX... ........",
    /* 6  */ "..XXX... .XX..... XX...... XXXXX... XX..XX.. XX..XX.. .XXXX... ........",
    /* 7  */ "XXXXXX.. XX..XX.. ....XX.. ...XX... ..XX.... ..XX.... ..XX.... ........",
    /* 8  */ ".XXXX... XX..XX.. XX..XX.. .XXXX... XX..XX.. XX..XX.. .XXXX... ........",
    /* 9  */ ".XXXX... XX..XX.. XX..XX.. .XXXXX.. ....XX.. ...XX... .XXX.... ........",
    /* :  */ "........ ..XX.... ..XX.... ........ ........ ..XX.... ..XX.... ........",
    /* ;  */ "........ ..XX.... ..XX.... ........ ........ ..XX.... ..XX.... .XX.....",
    /* <  */ "...XX... ..XX.... .XX..... XX...... .XX..... ..XX.... ...XX... ........",
    /* =  */ "........ ........ XXXXXX.. ........ ........ XXXXXX.. ........ ........",
    /* >  */ ".XX..... ..XX.... ...XX... ....XX.. ...XX... ..XX.... .XX..... ........",
    /* ?  */ ".XXXX... XX..XX.. ....XX.. ...XX... ..XX.... ........ ..XX.... ........",
    /* @  */ ".XXXXX.. XX...XX. XX.XXXX. XX.XXXX. XX.XXXX. XX...... .XXXX... ........",
    /* A  */ "..XX.... .XXXX... XX..XX.. XX..XX.. XXXXXX.. XX..XX.. XX..XX.. ........",
    /* B  */ "XXXXXX.. .XX..XX. .XX..XX. .XXXXX.. .XX..XX. .XX..XX. XXXXXX.. ........",
    /* C  */ "..XXXX.. .XX..XX. XX...... XX...... XX...... .XX..XX. ..XXXX.. ........",
    /* D  */ "XXXXX... .XX.XX.. .XX..XX. .XX..XX. .XX..XX. .XX.XX.. XXXXX... ........",
    /* E  */ "XXXXXXX. .XX...X. .XX.X... .XXXX... .XX.X... .XX...X. XXXXXXX. ........",
    /* F  */ "XXXXXXX. .XX...X. .XX.X... .XXXX... .XX.X... .XX..... XXXX.... ........",
    /* G  */ "..XXXX.. .XX..XX. XX...... XX...... XX..XXX. .XX..XX. ..XXXXX. ........",
    /* H  */ "XX..XX.. XX..XX.. XX..XX.. XXXXXX.. XX..XX.. XX..XX.. XX..XX.. ........",
    /* I  */ ".XXXX... ..XX.... ..XX.... ..XX.... ..XX.... ..XX.... .XXXX... ........",
    /* J  */ "...XXXX. ....XX.. ....XX.. ....XX.. XX..XX.. XX..XX.. .XXXX... ........",
    /* K  */ "XXX..XX. .XX..XX. .XX.XX.. .XXXX... .XX.XX.. .XX..XX. XXX..XX. ........",
    /* L  */ "XXXX.... .XX..... .XX..... .XX..... .XX...X. .XX..XX. XXXXXXX. ........",
    /* M  */ "XX...XX. XXX.XXX. XXXXXXX. XXXXXXX. XX.X.XX. XX...XX. XX...XX. ........",
    /* N  */ "XX...XX. XXX..XX. XXXX.XX. XX.XXXX. XX..XXX. XX...XX. XX...XX. ........",
    /* O  */ "..XXX... .XX.XX.. XX...XX. XX...XX. XX...XX. .XX.XX.. ..XXX... ........",
    /* P  */ "XXXXXX.. .XX..XX. .XX..XX. .XXXXX.. .XX..... .XX..... XXXX.... ........",
    /* Q  */ ".XXXX... XX..XX.. XX..XX.. XX..XX.. XX.XXX.. .XXXX... ...XXX.. ........",
    /* R  */ "XXXXXX.. .XX..XX. .XX..XX. .XXXXX.. .XX.XX.. .XX..XX. XXX..XX. ........",
    /* S  */ ".XXXX... XX..XX.. XXX..... .XXX.... ...XXX.. XX..XX.. .XXXX... ........",
    /* T  */ "XXXXXX.. X.XX.X.. ..XX.... ..XX.... ..XX.... ..XX.... .XXXX... ........",
    /* U  */ "XX..XX.. XX..XX.. XX..XX.. XX..XX.. XX..XX.. XX..XX.. XXXXXX.. ........",
    /* V  */ "XX..XX.. XX..XX.. XX..XX.. XX..XX.. XX..XX.. .XXXX... ..XX.... ........",
    /* W  */ "XX...XX. XX...XX. XX...XX. XX.X.XX. XXXXXXX. XXX.XXX. XX...XX. ........",
    /* X  */ "XX...XX. XX...XX. .XX.XX.. ..XXX... ..XXX... .XX.XX.. XX...XX. ........",
    /* Y  */ "XX..XX.. XX..XX.. XX..XX.. .XXXX... ..XX.... ..XX.... .XXXX... ........",
    /* Z  */ "XXXXXXX. XX...XX. X...XX.. ...XX... ..XX..X. .XX..XX. XXXXXXX. ........",
    /* [  */ ".XXXX... .XX..... .XX..... .XX..... .XX..... .XX..... .XXXX... ........",
    /* \  */ "XX...... .XX..... ..XX.... ...XX... ....XX.. .....XX. ......X. ........",
    /* ]  */ ".XXXX... ...XX... ...XX... ...XX... ...XX... ...XX... .XXXX... ........",
    /* ^  */ "...X.... ..XXX... .XX.XX.. XX...XX. ........ ........ ........ ........",
    /* _  */ "........ ........ ........ ........ ........ ........ ........ XXXXXXXX",
    /* `  */ "..XX.... ..XX.... ...XX... ........ ........ ........ ........ ........",
    /* a  */ "........ ........ .XXXX... ....XX.. .XXXXX.. XX..XX.. .XXX.XX. ........",
    /* b  */ "XXX..... .XX..... .XX..... .XXXXX.. .XX..XX. .XX..XX. XX.XXX.. ........",
    /* c  */ "........ ........ .XXXX... XX..XX.. XX...... XX..XX.. .XXXX... ........",
    /* d  */ "...XXX.. ....XX.. ....XX.. .XXXXX.. XX..XX.. XX..XX.. .XXX.XX. ........",
    /* e  */ "........ ........ .XXXX... XX..XX.. XXXXXX.. XX...... .XXXX... ........",
    /* f  */ "..XXX... .XX.XX.. .XX..... XXXX.... .XX..... .XX..... XXXX.... ........",
    /* g  */ "........ ........ .XXX.XX. XX..XX.. XX..XX.. .XXXXX.. ....XX.. XXXXX...",
    /* h  */ "XXX..... .XX..... .XX.XX.. .XXX.XX. .XX..XX. .XX..XX. XXX..XX. ........",
    /* i  */ "..XX.... ........ .XXX.... ..XX.... ..XX.... ..XX.... .XXXX... ........",
    /* j  */ "....XX.. ........ ....XX.. ....XX.. ....XX.. XX..XX.. XX..XX.. .XXXX...",
    /* k  */ "XXX..... .XX..... .XX..XX. .XX.XX.. .XXXX... .XX.XX.. XXX..XX. ........",
    /* l  */ ".XXX.... ..XX.... ..XX.... ..XX.... ..XX.... ..XX.... .XXXX... ........",
    /* m  */ "........ ........ XX..XX.. XXXXXXX. XXXXXXX. XX.X.XX. XX...XX. ........",
    /* n  */ "........ ........ XXXXX... XX..XX.. XX..XX.. XX..XX.. XX..XX.. ........",
    /* o  */ "........ ........ .XXXX... XX..XX.. XX..XX.. XX..XX.. .XXXX... ........",
    /* p  */ "........ ........ XX.XXX.. .XX..XX. .XX..XX. .XXXXX.. .XX..... XXXX....",
    /* q  */ "........ ........ .XXX.XX. XX..XX.. XX..XX.. .XXXXX.. ....XX.. ...XXXX.",
    /* r  */ "........ ........ XX.XXX.. .XXX.XX. .XX..XX. .XX..... XXXX.... ........",
    /* s  */ "........ ........ .XXXXX.. XX...... .XXXX... ....XX.. XXXXX... ........",
    /* t  */ "...X.... ..XX.... .XXXXX.. ..XX.... ..XX.... ..XX.X.. ...XX... ........",
    /* u  */ "........ ........ XX..XX.. XX..XX.. XX..XX.. XX..XX.. .XXX.XX. ........",
    /* v  */ "........ ........ XX..XX.. XX..XX.. XX..XX.. .XXXX... ..XX.... ........",
    /* w  */ "........ ........ XX...XX. XX.X.XX. XXXXXXX. XXXXXXX. .XX.XX.. ........",
    /* x  */ "........ ........ XX...XX. .XX.XX.. ..XXX... .XX.XX.. XX...XX. ........",
    /* y  */ "........ ........ XX..XX.. XX..XX.. XX..XX.. .XXXXX.. ....XX.. XXXXX...",
    /* z  */ "........ ........ XXXXXX.. X..XX... ..XX.... .XX..X.. XXXXXX.. ........",
    /* {  */ "...XXX.. ..XX.... ..XX.... XXX..... ..XX.... ..XX.... ...XXX.. ........",
    /* |  */ "...XX... ...XX... ...XX... ........ ...XX... ...XX... ...XX... ........",
    /* }  */ "XXX..... ..XX.... ..XX.... ...XXX.. ..XX.... ..XX.... XXX..... ........",
    /* ~  */ ".XXX.XX. XX.XXX.. ........ ........ ........ ........ ........ ........",
    /* 7F */ "...X.... ..XXX... .XX.XX.. XX...XX. XX...XX. XXXXXXX. ........ ........",
};

// Checks the layout that build relies on. build finds pixels by position alone, so one character
// too many or too few would shift the rows after it and garble the glyph without any other sign.
constexpr bool wellFormed(std::string_view g) {
    // Eight rows of eight pixels are 64 characters, and the seven blanks between them make 71; no
    // blank follows the last row. The fixed length is also what lets build read up to index 7 * 9
    // + 7 = 70 with no bounds check of its own.
    if (g.size() != 71) return false;
    for (std::size_t i = 0; i < g.size(); ++i) {
        // A row and its blank take nine characters, so row r has its pixels at 9r to 9r + 7 and
        // its blank at 9r + 8. The blanks therefore fall at 8, 17, 26 and so on up to 62; the next
        // would be 71, just past the end.
        bool gap = i % 9 == 8;
        // Only a capital 'X' and '.' count as pixels. build takes everything other than 'X' as
        // clear, so a lower-case 'x' would drop a dot from the glyph unnoticed if it were let
        // through here.
        if (gap ? g[i] != ' ' : (g[i] != 'X' && g[i] != '.')) return false;
    }
    return true;
}

// Packs the drawings into bytes. The position of a drawing in kGlyphs is its character code, and
// the labels beside the strings play no part: 'A' is found because it is entry 65 (41h). A line
// inserted or taken out in the middle would give all later characters the wrong shape, so drawings
// are to be replaced in place.
constexpr FontBitmaps build() {
    // The braces zero the whole array; before C++20 a constexpr function may not define a variable
    // without initialising it.
    FontBitmaps f{};
    for (std::size_t c = 0; c < 128; ++c)
        for (std::size_t row = 0; row < 8; ++row) {
            // Starts from zero for each row, so clear pixels need no action and no bits carry over
            // from the row above.
            uint8_t bits = 0;
            // The leftmost pixel is the highest bit: px 0 sets 80h and px 7 sets 01h. The top row
            // of 'A', "..XX....", sets 20h and 10h and gives 30h; its third row, "XX..XX..", gives
            // 80h + 40h + 08h + 04h = CCh. Shifting the other way would mirror the characters.
            for (std::size_t px = 0; px < 8; ++px)
                if (kGlyphs[c][row * 9 + px] == 'X') bits |= uint8_t(0x80 >> px);
            // Row 0 is the top one, and installBios copies the eight bytes of a character in this
            // order to offset c * 8 of the ROM font. 'A' thus lies at offset 65 * 8 = 520 (208h)
            // as 30 78 CC CC FC CC CC 00 in hexadecimal.
            f[c][row] = bits;
        }
    return f;
}

// Also catches a table that is too short. The array has a fixed size of 128, so missing lines
// leave empty strings at its end, and those fail the length test; surplus lines are already
// rejected by the compiler.
constexpr bool allWellFormed() {
    for (auto g : kGlyphs)
        if (!wellFormed(g)) return false;
    return true;
}
// A malformed drawing stops the build here, so no check is needed at run time. The message does
// not tell which glyph is wrong, since the test yields a single true or false for the whole table.
static_assert(allWellFormed(), "every glyph is eight rows of eight pixels");

// Being constexpr, this makes the compiler run build, and the 1024 bytes it fills in are finished
// before the program starts. The definition has to stay below build, because a constexpr function
// must be defined before a constant expression can call it.
constexpr FontBitmaps kFont = build();

} // namespace

// The reference stays valid for the whole run and refers to constant data, so callers can keep it
// and need no copy. As the font needs no initialisation at start-up, it can be used even from
// constructors of static objects in other source files.
const FontBitmaps& romFont8x8() {
    return kFont;
}

} // namespace platform
