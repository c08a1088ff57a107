// DOS file handles 5 and up, each an open file of the host. A DOS name stands for the file of
// that name in the host's current directory; names with a path (a '/', '\' or ':' in them, or
// "." and "..") are refused with "path not found", so no file outside that directory is reached.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// DOS error codes.
enum DosError : uint16_t {
    kDosOk = 0,
    kDosInvalidFunction = 1,
    kDosFileNotFound = 2,
    kDosPathNotFound = 3,
    kDosTooManyOpenFiles = 4,
    kDosAccessDenied = 5,
    kDosInvalidHandle = 6,
    kDosNotEnoughMemory = 8,
    kDosInvalidBlock = 9,
    kDosInvalidAccessCode = 12,
};

class DosFiles {
  public:
    static constexpr uint16_t kFirstFileHandle = 5; // 0..4: CON, CON, CON, AUX, PRN
    static constexpr uint16_t kHandleCount = 20;    // as with FILES=20

    struct Result {
        uint16_t error = kDosOk;
        uint32_t value = 0; // handle, byte count or file position
    };

    DosFiles() = default;
    ~DosFiles();
    DosFiles(const DosFiles&) = delete;
    DosFiles& operator=(const DosFiles&) = delete;

    Result create(const std::string& name);
    // access: the low three bits of AL (0 read, 1 write, 2 read/write); sharing bits are ignored.
    Result open(const std::string& name, uint8_t access);
    Result close(uint16_t handle);
    Result read(uint16_t handle, uint8_t* buf, uint16_t n);
    // A count of 0 sets the file's end at the current position, as DOS does.
    Result write(uint16_t handle, const uint8_t* buf, uint16_t n);
    // method 0 from the start, 1 from the current position, 2 from the end; offset is signed.
    Result seek(uint16_t handle, uint8_t method, int32_t offset);
    Result remove(const std::string& name);
    // The new name must not exist yet.
    Result rename(const std::string& oldName, const std::string& newName);
    bool isOpen(uint16_t handle) const;

  private:
    Result fromErrno() const;
    int fd(uint16_t handle) const;
    Result adopt(int hostFd);

    int fds_[kHandleCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                              -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// Whether a DOS name is a plain file name of the current directory.
bool isPlainDosName(const std::string& name);

} // namespace platform
