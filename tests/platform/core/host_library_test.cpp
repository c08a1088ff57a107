// Host libraries loaded at their first use: the table of a library that is there works; a library
// that cannot be loaded, or one that lacks a function, gives no table and a reason that names it,
// at the first call and at every later one.
#include "platform/core/host_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <zlib.h>

extern "C" int spur_function_no_library_has();

namespace {

#define ZLIB_FUNCTIONS(F) F(zlibVersion) F(crc32)
struct Zlib {
    static constexpr const char* kSoname = "libz.so.1";
    SPUR_HOST_FUNCTIONS(ZLIB_FUNCTIONS)
};

#define ZLIB_AND_MORE(F) F(zlibVersion) F(spur_function_no_library_has)
struct ZlibAndMore {
    static constexpr const char* kSoname = "libz.so.1";
    SPUR_HOST_FUNCTIONS(ZLIB_AND_MORE)
};

struct Absent {
    static constexpr const char* kSoname = "libspur-no-such-library.so.0";
    SPUR_HOST_FUNCTIONS(ZLIB_FUNCTIONS)
};

TEST(HostLibrary, TheTableOfALibraryThatIsThere) {
    std::string why;
    const Zlib* z = platform::hostLibrary<Zlib>(why);
    ASSERT_NE(z, nullptr) << why;
    EXPECT_STREQ(z->zlibVersion(), zlibVersion());
    const unsigned char abc[] = "abc";
    EXPECT_EQ(z->crc32(0, abc, 3), 0x352441C2u);
    EXPECT_EQ(platform::hostLibrary<Zlib>(why), z) << "loaded once";
}

TEST(HostLibrary, WhatCannotBeHadIsNamed) {
    struct Case {
        const void* (*load)(std::string&);
        std::string reason;
    } cases[] = {
        {[](std::string& why) -> const void* { return platform::hostLibrary<Absent>(why); },
         "libspur-no-such-library.so.0 cannot be loaded (libspur-no-such-library.so.0: cannot "
         "open shared object file: No such file or directory)"},
        {[](std::string& why) -> const void* { return platform::hostLibrary<ZlibAndMore>(why); },
         "libz.so.1 has no spur_function_no_library_has"},
    };
    for (const Case& c : cases)
        for (int call = 0; call < 2; ++call) {
            std::string why;
            EXPECT_EQ(c.load(why), nullptr);
            EXPECT_EQ(why, c.reason) << "call " << call;
        }
}

} // namespace
