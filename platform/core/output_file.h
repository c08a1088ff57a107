// Files the virtual devices write on the host (plot files, screen pictures, the printer's bytes).
// Each is written through an OutputFile, which buffers, checks the open, every write and the
// close, and records the file under the path the user gave with how it ended: written whole,
// incomplete (the run was stopped while it was open), or failed with the system's reason. The
// end of the run reads that record to tell the user what was written and what was lost.
//
// A file is whole or absent: it is written as NAME.part in the same folder and renamed to NAME
// when it is complete. One that fails is removed; one still open when the run is stopped stays
// as NAME.part, and that is the name recorded. What is not a regular file (a device, a FIFO,
// /dev/full) is written where it is, never created.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class OutputState { Ok, Incomplete, Failed };

struct OutputRecord {
    std::string path; // as the user gave it: "plots/screen-1.png"
    OutputState state = OutputState::Ok;
    std::string reason; // why it failed ("No space left on device")
};

class OutputFile {
  public:
    // Creates the file at path (NAME.part until it is closed), or opens the device there; a
    // failure is recorded and later writes are dropped. A stream (the printer's bytes, which a
    // reader may follow page by page) is made under its final name at once; a device the path
    // must name (a printer) is never created, and one that cannot be opened is not recorded (the
    // caller names it and ends the run).
    enum class Target { File, Stream, Device };
    // Where the file stands in the records: where it was closed (or failed), or where it was
    // opened (a file finished on another thread while the run goes on keeps its place before the
    // files opened after it).
    enum class Listed { whereClosed, whereOpened };
    explicit OutputFile(std::string path, Target target = Target::File,
                        Listed listed = Listed::whereClosed);
    // Closes the file if it is still open.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False once anything has failed; the data is then lost.
    bool write(const void* data, std::size_t n);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    // One byte (the printer's, as each arrives): kept in the buffer without a call while it has
    // room.
    bool put(uint8_t b) {
        if (closed_ || !reason_.empty() || buffer_.size() + 1 >= kBufferSize) [[unlikely]]
            return write(&b, 1);
        buffer_.push_back(char(b));
        return true;
    }
    // Hands what is buffered to the system.
    bool flush();
    // Writes the rest and closes; true when the whole file reached the system. Only the first
    // call counts.
    bool close();
    // A failure the writer found itself (a picture library's status, say): the file is lost.
    void fail(std::string reason);
    // Takes the file's place in the records now, as if it were closed here: one finished on
    // another thread after its work has ended keeps its place before the files opened after.
    void holdPlace();

    bool ok() const { return reason_.empty(); }
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // Empty while ok().
    const std::string& reason() const { return reason_; }

  private:
    static constexpr std::size_t kBufferSize = 64 * 1024;
    void failWithErrno();
    // Records how the file ended: at its place, if it keeps one, else after the others.
    void list(const std::string& path, OutputState state, const std::string& reason = {});
    // Hands n bytes to the system; false (and the file lost) when it does not take them.
    bool writeOut(const char* data, std::size_t n);

    std::string path_;
    std::string partPath_; // NAME.part while a regular file is written, else empty
    std::string reason_;
    std::string buffer_;
    int fd_ = -1;
    bool closed_ = false;
    bool going_ = false;                  // in the destructor: no stop is taken there
    std::size_t place_ = std::size_t(-1); // in the records, once it has taken its place
    uint64_t placeGeneration_ = 0;
};

// The file called name in folder, as the user would write it: "." adds nothing, an absolute name
// stays as it is, and a folder's trailing slash is not doubled.
std::string outputPath(const std::string& folder, const std::string& name);

// Makes the folder (and the folders above it) when it is missing and checks that files can be
// made in it; false with the reason ("Permission denied", "Not a directory") when not.
bool prepareOutputFolder(const std::string& folder, std::string& reason);

// Every output file of the run, in the order they were closed (failed ones when they failed;
// those listed where opened in the order they were opened).
const std::vector<OutputRecord>& outputRecords();
void clearOutputRecords();
// From now on files that are closed (or still open at the end) are incomplete: the run was
// stopped before they were finished. Cleared with the records.
void markRunStopped();
bool runStopped();

// The end-of-run lines for program, one per line ("spurpen: wrote a.hgl, a.svg"): what was
// written, what is incomplete and each file lost with its reason ("wrote no files" when there
// was none). Three or more numbered names in a row are shown as "first ... last".
std::string outputSummary(const std::string& program,
                          const std::vector<OutputRecord>& records = outputRecords());
// Output that is not a file of the devices (the transcript on standard output) lost with the
// system's reason: named in the summary like a file that failed.
void recordOutputLoss(const std::string& what, const std::string& reason);
// The bytes handed to the system for all files of the run so far.
uint64_t outputBytesWritten();
// True when some file failed.
bool outputLost();

} // namespace platform
