// An output file as the sink of a file format's writer (platform/formats): its bytes go to the
// file, and a writer's own failure loses the file with the writer's reason.
#pragma once
#include "platform/core/output_file.h"
#include "platform/formats/byte_sink.h"

namespace platform {

class FileSink final : public ByteSink {
  public:
    explicit FileSink(OutputFile& file) : file_(file) {}
    void write(std::string_view bytes) override { file_.write(bytes); }
    void fail(const std::string& reason) override { file_.fail(reason); }
    // The writer is done: the file is closed (its owner's close then tells how it went).
    void close() { file_.close(); }

  private:
    OutputFile& file_;
};

} // namespace platform
