/*
 * Loads a host library through dlopen; failed lookups in find() are only noted, for complete() to
 * report after the last one.
 */
#include "platform/core/host_library.h"

#include <dlfcn.h>

namespace platform {

namespace {
std::string loaderSays() {
    const char* e = dlerror();
    return e ? e : "no reason given";
}
} // namespace

bool HostLibraryHandle::open(const char* soname, std::string& why) {
    soname_ = soname;
    dlerror();
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) why = soname_ + " cannot be loaded (" + loaderSays() + ")";
    return handle_ != nullptr;
}

void* HostLibraryHandle::find(const char* name) {
    void* p = handle_ ? dlsym(handle_, name) : nullptr;
    // Without a loaded library, the first name asked for counts as missing.
    if (!p && missing_.empty()) missing_ = name;
    return p;
}

bool HostLibraryHandle::complete(std::string& why) const {
    // Also true before any lookup, even after a failed open().
    if (missing_.empty()) return true;
    why = soname_ + " has no " + missing_;
    return false;
}

} // namespace platform
