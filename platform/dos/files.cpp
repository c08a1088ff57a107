/*
 * Serves file handles from a table of host descriptors, where -1 marks a free slot and the slot
 * number is the DOS handle. create and open check the name, open the host file and pass the
 * descriptor to adopt, which files it in the table. Calls on a handle turn it back into a
 * descriptor through fd and stop with "invalid handle" when there is none. Host failures mostly
 * reach the caller as DOS codes through fromErrno.
 */
#include "platform/dos/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool isPlainDosName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

DosFiles::~DosFiles() {
    for (int& f : fds_)
        if (f >= 0) ::close(f);
}

// Reads errno as the failed host call left it, so no other call may come in between. Errors
// without a case, such as EACCES or EISDIR, become "access denied".
DosFiles::Result DosFiles::fromErrno() const {
    switch (errno) {
    case ENOENT:
        return {kDosFileNotFound};
    case ENOTDIR:
    case ENAMETOOLONG:
        return {kDosPathNotFound};
    case EMFILE:
    case ENFILE:
        return {kDosTooManyOpenFiles};
    case EBADF:
        return {kDosInvalidHandle};
    default:
        return {kDosAccessDenied};
    }
}

// Gives -1 for handles outside 5 to 19 as well as for free slots, so callers need a single test.
int DosFiles::fd(uint16_t handle) const {
    return handle >= kFirstFileHandle && handle < kHandleCount ? fds_[handle] : -1;
}

bool DosFiles::isOpen(uint16_t handle) const {
    return fd(handle) >= 0;
}

// Takes ownership of hostFd: it lands in the lowest free slot or is closed. A negative value is a
// failed open whose errno is still to be read.
DosFiles::Result DosFiles::adopt(int hostFd) {
    if (hostFd < 0) return fromErrno();
    for (uint16_t h = kFirstFileHandle; h < kHandleCount; ++h)
        if (fds_[h] < 0) {
            fds_[h] = hostFd;
            return {kDosOk, h};
        }
    ::close(hostFd);
    return {kDosTooManyOpenFiles};
}

namespace {
bool anyFree(const int* fds, uint16_t first, uint16_t count) {
    for (uint16_t h = first; h < count; ++h)
        if (fds[h] < 0) return true;
    return false;
}
} // namespace

DosFiles::Result DosFiles::create(const std::string& name) {
    if (!isPlainDosName(name)) return {kDosPathNotFound};
    // Checked first, so that a full table does not leave an emptied file behind.
    if (!anyFree(fds_, kFirstFileHandle, kHandleCount)) return {kDosTooManyOpenFiles};
    return adopt(::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

DosFiles::Result DosFiles::open(const std::string& name, uint8_t access) {
    static constexpr int kModes[] = {O_RDONLY, O_WRONLY, O_RDWR};
    // 0x42 passes as 2 (read/write); 3 to 7 would index past kModes.
    if ((access & 7) > 2) return {kDosInvalidAccessCode};
    if (!isPlainDosName(name)) return {kDosPathNotFound};
    int f = ::open(name.c_str(), kModes[access & 7] | O_CLOEXEC);
    if (f >= 0) {
        struct stat st {};
        // The host opens a directory for reading without complaint, so it has to be turned away
        // here.
        if (::fstat(f, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(f);
            return {kDosAccessDenied};
        }
    }
    return adopt(f);
}

DosFiles::Result DosFiles::close(uint16_t handle) {
    int f = fd(handle);
    if (f < 0) return {kDosInvalidHandle};
    // Freed before the close, so the handle is gone even if the host reports an error.
    fds_[handle] = -1;
    return ::close(f) == 0 ? Result{} : fromErrno();
}

DosFiles::Result DosFiles::read(uint16_t handle, uint8_t* buf, uint16_t n) {
    int f = fd(handle);
    if (f < 0) return {kDosInvalidHandle};
    uint32_t done = 0;
    // A host read may deliver less than asked, so only a read of 0 bytes counts as the end of the
    // file.
    while (done < n) {
        ssize_t got = ::read(f, buf + done, n - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fromErrno();
        if (got == 0) break;
        done += uint32_t(got);
    }
    return {kDosOk, done};
}

DosFiles::Result DosFiles::write(uint16_t handle, const uint8_t* buf, uint16_t n) {
    int f = fd(handle);
    if (f < 0) return {kDosInvalidHandle};
    if (n == 0) {
        // At position 100, a file of 300 bytes is cut to 100 and one of 40 grows to 100.
        off_t here = ::lseek(f, 0, SEEK_CUR);
        if (here < 0 || ::ftruncate(f, here) != 0) return fromErrno();
        return {};
    }
    uint32_t done = 0;
    while (done < n) {
        ssize_t put = ::write(f, buf + done, n - done);
        if (put < 0 && errno == EINTR) continue;
        // After a partial write the short count is returned as success, and the error is dropped.
        if (put < 0) return done ? Result{kDosOk, done} : fromErrno();
        done += uint32_t(put);
    }
    return {kDosOk, done};
}

DosFiles::Result DosFiles::seek(uint16_t handle, uint8_t method, int32_t offset) {
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    int f = fd(handle);
    if (f < 0) return {kDosInvalidHandle};
    if (method > 2) return {kDosInvalidFunction};
    // Method 2 with offset -10 on a file of 100 bytes gives position 90.
    off_t pos = ::lseek(f, off_t(offset), kWhence[method]);
    if (pos < 0) return {kDosInvalidFunction}; // before the start of the file
    return {kDosOk, uint32_t(pos)};
}

DosFiles::Result DosFiles::remove(const std::string& name) {
    if (!isPlainDosName(name)) return {kDosPathNotFound};
    struct stat st {};
    // lstat looks at a symbolic link itself, so a link to a directory passes and only the link is
    // removed.
    if (::lstat(name.c_str(), &st) != 0) return fromErrno();
    if (S_ISDIR(st.st_mode)) return {kDosAccessDenied};
    return ::unlink(name.c_str()) == 0 ? Result{} : fromErrno();
}

DosFiles::Result DosFiles::rename(const std::string& oldName, const std::string& newName) {
    if (!isPlainDosName(oldName) || !isPlainDosName(newName)) return {kDosPathNotFound};
    struct stat st {};
    if (::lstat(oldName.c_str(), &st) != 0) return fromErrno();
    // The host's rename would silently replace an existing file, so a name already taken is
    // refused first.
    if (::lstat(newName.c_str(), &st) == 0) return {kDosAccessDenied};
    return ::rename(oldName.c_str(), newName.c_str()) == 0 ? Result{} : fromErrno();
}

} // namespace platform
