// Output files: what reaches the disk, what is recorded for the end of the run, and how each way
// of losing a file is told.
#include "platform/core/machine.h"
#include "platform/core/output_file.h"
#include "platform/core/program_exit.h"
#include "platform/devices/plotter7475_sheet.h"
#include "support/golden.h"
#include "support/output_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

using OutputFileTest = testsupport::OutputFolderTest;

TEST_F(OutputFileTest, AWholeFileIsWrittenAndRecorded) {
    // More than one buffer's worth, so that the data goes out in several writes.
    std::string big(200 * 1024, 'x');
    // The letters repeat after 7 x 26 = 182 bytes, which divides no power of two, so a lost,
    // doubled or swapped buffer of such a size changes the contents.
    for (std::size_t i = 0; i < big.size(); i += 7)
        big[i] = char('a' + i % 26);
    {
        // The inner block destroys the file before the checks, so the single record expected below
        // also shows that neither the second close nor the destructor adds another.
        OutputFile f(In("plot.hgl"));
        EXPECT_TRUE(f.write("IN;"));
        EXPECT_TRUE(f.write(big));
        EXPECT_TRUE(f.close());
        EXPECT_TRUE(f.close()) << "a second close changes nothing";
    }
    EXPECT_EQ(testsupport::ReadFile(In("plot.hgl")), "IN;" + big);
    ASSERT_EQ(outputRecords().size(), 1u);
    EXPECT_EQ(outputRecords()[0].path, In("plot.hgl"));
    EXPECT_EQ(outputRecords()[0].state, OutputState::Ok);
    EXPECT_FALSE(outputLost());
}

// Under its final name a file is whole: it is written under a temporary name beside it, renamed
// when complete and removed when lost; until then an earlier file of the name stays as it was.
TEST_F(OutputFileTest, AFileIsWholeOrAbsent) {
    std::ofstream(In("plot.svg")) << "<svg>an earlier whole picture</svg>";
    {
        OutputFile f(In("plot.svg"));
        f.write("<svg>");
        f.flush();
        EXPECT_EQ(testsupport::ReadFile(In("plot.svg.part")), "<svg>");
        EXPECT_EQ(testsupport::ReadFile(In("plot.svg")), "<svg>an earlier whole picture</svg>");
        f.write("</svg>");
        EXPECT_TRUE(f.close());
    }
    EXPECT_EQ(testsupport::ReadFile(In("plot.svg")), "<svg></svg>");
    EXPECT_FALSE(fs::exists(In("plot.svg.part")));
    {
        OutputFile f(In("lost.png"));
        f.write("\x89PNG");
        f.flush();
        f.fail("out of memory");
    }
    EXPECT_FALSE(fs::exists(In("lost.png")));
    EXPECT_FALSE(fs::exists(In("lost.png.part"))) << "no part of a lost file is left";
    {
        OutputFile printer(In("lp0"), OutputFile::Target::Device);
        EXPECT_FALSE(printer.ok());
    }
    EXPECT_FALSE(fs::exists(In("lp0"))) << "a device that is not there is not made";
}

// Each way a file is lost names the system's reason; the program can tell that output was lost.
TEST_F(OutputFileTest, FailuresCarryTheSystemsReason) {
    // The two names serve opposite cases: a regular file used as a folder within a path, and a
    // folder opened as if it were a file.
    std::ofstream(In("plain")) << "a regular file";
    fs::create_directory(dir / "folder");
    struct Case {
        std::string path, reason;
    } cases[] = {
        {"/dev/full", "No space left on device"},
        {In("folder"), "Is a directory"},
        {In("missing/plot.hgl"), "No such file or directory"},
        {In("plain/plot.hgl"), "Not a directory"},
    };
    for (const Case& c : cases) {
        // The records outlive the OutputFile objects, so the list is emptied for each row;
        // otherwise the size and the summary would include the rows before.
        clearOutputRecords();
        {
            OutputFile f(c.path);
            // The result of this write is not checked: so short a piece can wait in the buffer,
            // and /dev/full refuses data only when it is really written. close is where the loss
            // must show at the latest.
            f.write("PU;PD,100,100;");
            EXPECT_FALSE(f.close()) << c.path;
            EXPECT_EQ(f.reason(), c.reason) << c.path;
        }
        ASSERT_EQ(outputRecords().size(), 1u) << c.path << ": recorded once";
        EXPECT_EQ(outputRecords()[0].state, OutputState::Failed);
        EXPECT_TRUE(outputLost());
        // A failed file counts as not written, so the summary has both the line for no files and
        // the line with the reason.
        EXPECT_EQ(outputSummary("spurpen"), "spurpen: wrote no files\nspurpen: could not write " +
                                                c.path + ": " + c.reason + "\n");
    }
}

// A FIFO: what is written reaches its reader, more than the pipe holds at once; and a stop asked
// for just before it is opened while nobody reads (a signal that came after the last look for
// one) ends the open at once instead of leaving it waiting for a reader.
TEST_F(OutputFileTest, AFifoIsWrittenToItsReaderAndAStopEndsItsOpen) {
    ASSERT_EQ(mkfifo(In("read").c_str(), 0600), 0);
    const std::string text(300 * 1024, 'r');
    std::string got;
    std::thread reader([&] {
        std::ifstream in(In("read"), std::ios::binary);
        got.assign(std::istreambuf_iterator<char>(in), {});
    });
    {
        OutputFile f(In("read"));
        EXPECT_TRUE(f.write(text));
        EXPECT_TRUE(f.close()) << f.reason();
    }
    reader.join();
    EXPECT_EQ(got.size(), text.size());

    ASSERT_EQ(mkfifo(In("unread").c_str(), 0600), 0);
    // Should the open wait after all, a reader comes in the end, so that the test fails instead
    // of hanging.
    std::atomic<bool> done{false};
    std::thread rescue([&] {
        for (int i = 0; i < 500 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!done) ::close(::open(In("unread").c_str(), O_RDONLY | O_NONBLOCK));
    });
    requestStop(kSigtermExitCode);
    int stoppedWith = 0;
    try {
        OutputFile f(In("unread"));
    } catch (const ProgramExit& e) {
        stoppedWith = e.code();
    }
    done = true;
    rescue.join();
    EXPECT_EQ(stoppedWith, kSigtermExitCode) << "the stop ended the open";
    if (pendingStop() != 0) {
        EXPECT_THROW(takePendingStop(), ProgramExit); // not left for others
    }
}

TEST_F(OutputFileTest, TheFirstReasonStands) {
    OutputFile f("/dev/full");
    // More than the buffer holds, so the device has already refused data when fail is called with
    // the second reason. With a short text the order of the two failures would be reversed.
    f.write(std::string(100 * 1024, 'x'));
    f.fail("cairo: out of memory");
    EXPECT_FALSE(f.close());
    EXPECT_EQ(f.reason(), "No space left on device");
}

TEST_F(OutputFileTest, FilesClosedAfterTheStopAreIncomplete) {
    OutputFile before(In("screen-1.png"));
    before.write("png");
    before.close();
    OutputFile open(In("spurplot.hgl"));
    open.write("IN;PU;");
    markRunStopped();
    open.close();
    EXPECT_EQ(testsupport::ReadFile(In("spurplot.hgl.part")), "IN;PU;")
        << "kept as it stood, under its temporary name";
    EXPECT_FALSE(fs::exists(In("spurplot.hgl"))) << "never under the name of a whole file";
    ASSERT_EQ(outputRecords().size(), 2u);
    EXPECT_EQ(outputRecords()[0].state, OutputState::Ok);
    EXPECT_EQ(outputRecords()[1].state, OutputState::Incomplete);
    EXPECT_EQ(outputRecords()[1].path, In("spurplot.hgl.part"));
    EXPECT_FALSE(outputLost());
}

// A file listed where it was opened keeps its place before the files opened after it, however it
// ends, and stands as incomplete while it is open.
TEST_F(OutputFileTest, AFileListedWhereOpenedKeepsItsPlace) {
    for (const char* ending : {"whole", "failed", "stopped"}) {
        SCOPED_TRACE(ending);
        clearOutputRecords();
        const bool fails = std::string(ending) == "failed";
        OutputFile early(fails ? "/dev/full" : In("screen-1.png"), OutputFile::Target::File,
                         OutputFile::Listed::whereOpened);
        {
            OutputFile later(In("spurplot.hgl"));
            later.write("IN;");
            later.close();
        }
        ASSERT_EQ(outputRecords().size(), 2u);
        EXPECT_EQ(outputRecords()[0].state, OutputState::Incomplete) << "while it is open";
        if (std::string(ending) == "stopped") markRunStopped();
        early.write(std::string(100 * 1024, 'x'));
        early.close();
        ASSERT_EQ(outputRecords().size(), 2u);
        EXPECT_EQ(outputRecords()[1].path, In("spurplot.hgl"));
        const OutputRecord& first = outputRecords()[0];
        if (fails) {
            EXPECT_EQ(first.state, OutputState::Failed);
            EXPECT_EQ(first.reason, "No space left on device");
        } else if (std::string(ending) == "stopped") {
            EXPECT_EQ(first.state, OutputState::Incomplete);
            EXPECT_EQ(first.path, In("screen-1.png.part"));
        } else {
            EXPECT_EQ(first.state, OutputState::Ok);
            EXPECT_EQ(first.path, In("screen-1.png"));
        }
    }
    // Records cleared while it was open: it is listed after the files since.
    OutputFile open(In("screen-2.png"), OutputFile::Target::File, OutputFile::Listed::whereOpened);
    clearOutputRecords();
    OutputFile(In("a.hgl")).close();
    open.close();
    ASSERT_EQ(outputRecords().size(), 2u);
    EXPECT_EQ(outputRecords()[1].path, In("screen-2.png"));
}

// A file whose place is taken before it is closed (a plot's, ended while its pictures are still
// written on another thread) stands where it took it: after the files closed before, before the
// files closed after; taken twice it keeps the first place.
TEST_F(OutputFileTest, AFileHoldingItsPlaceStandsThere) {
    clearOutputRecords();
    OutputFile plot(In("spurplot.svg"));
    OutputFile(In("screen-1.png")).close();
    plot.holdPlace();
    OutputFile(In("screen-2.png")).close();
    plot.holdPlace();
    plot.write("<svg/>");
    ASSERT_TRUE(plot.close());
    ASSERT_EQ(outputRecords().size(), 3u);
    EXPECT_EQ(outputRecords()[0].path, In("screen-1.png"));
    EXPECT_EQ(outputRecords()[1].path, In("spurplot.svg"));
    EXPECT_EQ(outputRecords()[1].state, OutputState::Ok);
    EXPECT_EQ(outputRecords()[2].path, In("screen-2.png"));
}

// A picture of the plotter's sheet that does not fit on the disk is a failed file, not a short
// one; one that fits is written whole.
TEST_F(OutputFileTest, APictureThatDoesNotFitFails) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    using Make = std::unique_ptr<SheetWriter> (*)(OutputFile&);
    // The array needs one function pointer type for all three makers; a lambda without captures
    // converts to it.
    Make makers[] = {[](OutputFile& f) { return MakeSheetPngWriter(f); }, MakeSheetSvgWriter,
                     MakeSheetPdfWriter};
    for (Make make : makers) {
        clearOutputRecords();
        OutputFile full("/dev/full"), fits(In("sheet"));
        // The temporary writer is gone at the end of the statement, before its file is closed. No
        // stroke is drawn, so even an empty sheet has to produce data that the full device
        // refuses.
        make(full)->finish();
        make(fits)->finish();
        // Records are listed in the order of closing, so the full device must be closed first to
        // be record 0 below.
        EXPECT_FALSE(full.close());
        EXPECT_TRUE(fits.close());
        ASSERT_EQ(outputRecords().size(), 2u);
        EXPECT_EQ(outputRecords()[0].state, OutputState::Failed);
        EXPECT_EQ(outputRecords()[0].reason, "No space left on device");
        EXPECT_GT(fs::file_size(In("sheet")), 0u);
    }
}

// The folder is joined as text and not resolved: "." and an empty folder add nothing, a slash at
// the end is not doubled, ".." stays, and an absolute name ignores the folder.
TEST(OutputPath, AsTheUserWouldWriteIt) {
    struct Case {
        const char *folder, *name, *path;
    } cases[] = {
        {".", "screen-1.png", "screen-1.png"},
        {"plots", "screen-1.png", "plots/screen-1.png"},
        {"plots/", "a.prn", "plots/a.prn"},
        {"/tmp/x", "a.prn", "/tmp/x/a.prn"},
        {"plots", "/dev/full", "/dev/full"},
        {"", "a.prn", "a.prn"},
        {"../out", "sub/a.prn", "../out/sub/a.prn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outputPath(c.folder, c.name), c.path) << c.folder << " + " << c.name;
}

// The summary lists every file by the path given, numbered series shortened, and tells apart
// what was written, what was cut short and what was lost.
TEST(OutputSummary, ListsExactlyWhatHappened) {
    auto Written = [](const char* path) { return OutputRecord{path, OutputState::Ok, ""}; };
    // Screens 1 to 5 shorten to the first and last name, while a pair is written out. Screens 1,
    // 2, 4 and 5 are also written out, since a range over the gap would claim a screen-3.png that
    // is not in the records.
    struct Case {
        std::vector<OutputRecord> records;
        std::string summary;
    } cases[] = {
        {{}, "spurscope: wrote no files\n"},
        {{Written("plots/screen-1.png"), Written("plots/screen-2.png"),
          Written("plots/printer.prn")},
         "spurscope: wrote plots/screen-1.png, plots/screen-2.png, plots/printer.prn\n"},
        {{Written("p/screen-1.png"), Written("p/screen-2.png"), Written("p/screen-3.png"),
          Written("p/screen-4.png"), Written("p/screen-5.png"), Written("p/printer.prn")},
         "spurscope: wrote p/screen-1.png ... p/screen-5.png, p/printer.prn\n"},
        {{Written("screen-1.png"), Written("screen-2.png"), Written("screen-4.png"),
          Written("screen-5.png")},
         "spurscope: wrote screen-1.png, screen-2.png, screen-4.png, screen-5.png\n"},
        {{Written("screen-1.png"),
          {"spurplot.hgl", OutputState::Incomplete, ""},
          {"spurplot.svg", OutputState::Incomplete, ""},
          {"out.prn", OutputState::Failed, "Permission denied"}},
         "spurscope: wrote screen-1.png\n"
         "spurscope: incomplete (the run was stopped): spurplot.hgl, spurplot.svg\n"
         "spurscope: could not write out.prn: Permission denied\n"},
    };
    // The records are passed in directly, so the result does not depend on what other tests have
    // left in the shared list.
    for (const Case& c : cases)
        EXPECT_EQ(outputSummary("spurscope", c.records), c.summary);
}

} // namespace
