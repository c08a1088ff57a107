// Libraries of the host that only some runs need (the window's, the terminal pictures'), loaded by
// their soname at their first use instead of at the program's start, so that a run that never
// opens a window nor draws a terminal picture does not pay for loading them and all they bring.
// Their functions are looked up by name into a table of typed pointers, one table per library:
//
//   #define SDL_FUNCTIONS(F) F(SDL_InitSubSystem) F(SDL_GetError)
//   struct Sdl {
//       static constexpr const char* kSoname = "libSDL2-2.0.so.0";
//       SPUR_HOST_FUNCTIONS(SDL_FUNCTIONS)
//   };
//   const Sdl* sdl = hostLibrary<Sdl>(why); // sdl->SDL_InitSubSystem(...)
//
// A library stays loaded to the end of the process.
#pragma once
#include <string>

namespace platform {

class HostLibraryHandle {
  public:
    // Loads the library; false, with why naming it and telling what the loader said, when it
    // cannot be loaded.
    bool open(const char* soname, std::string& why);
    // The address of the function of that name in the library (or in the libraries it brings),
    // or nullptr; the first name not found is kept for complete().
    void* find(const char* name);
    // True when every function asked for was found; otherwise why names the first one missing.
    bool complete(std::string& why) const;

  private:
    void* handle_ = nullptr;
    std::string soname_;
    std::string missing_;
};

// The table of the library, loaded and filled at the first call; nullptr (why says what failed)
// when the library or one of its functions cannot be had, at this call and every later one.
template <class Table> const Table* hostLibrary(std::string& why) {
    static std::string failure;
    static const Table* const table = []() -> const Table* {
        static Table t;
        HostLibraryHandle lib;
        if (!lib.open(Table::kSoname, failure)) return nullptr;
        t.bind(lib);
        return lib.complete(failure) ? &t : nullptr;
    }();
    if (!table) why = failure;
    return table;
}

} // namespace platform

// The members of a table: one typed pointer per function of the list, and bind() filling them.
#define SPUR_HOST_FUNCTION_MEMBER(f) decltype(&::f) f = nullptr;
#define SPUR_HOST_FUNCTION_BIND(f) f = reinterpret_cast<decltype(&::f)>(lib.find(#f));
#define SPUR_HOST_FUNCTIONS(LIST)                                                                  \
    LIST(SPUR_HOST_FUNCTION_MEMBER)                                                                \
    void bind(::platform::HostLibraryHandle& lib) {                                                \
        LIST(SPUR_HOST_FUNCTION_BIND)                                                              \
    }
