// The command line: what each form parses to, and the report, the export
// and the import run in their folder, with their output and exit status.
#include "ui/CommandLine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FileFixtures.h"
#include "HangGuard.h"
#include "MainDlgHarness.h"
#include "storage/CsvExport.h"
#include "storage/DataFile.h"
#include "storage/FileKeeping.h"

namespace {

using Task = CommandLine::Task;

// One form: the arguments and the task, folder and file expected from them.
struct ParseCase {
    std::vector<std::string> args;
    Task task;
    std::string folder;
    std::string file;
};

TEST(CommandLineTest, EachFormParsesToItsTaskFolderAndFile) {
    // -- ends the options, so --odd-folder is taken as a folder. A value may follow its option as
    // the next argument or after =, even one starting with --. - is accepted as an export file but
    // not as an import file. A missing or empty value, an unknown option, a second folder, two
    // tasks and a value on --report are all usage errors.
    const std::vector<ParseCase> cases{
        {{}, Task::Window, "", ""},
        {{"party"}, Task::Window, "party", ""},
        {{"--", "--odd-folder"}, Task::Window, "--odd-folder", ""},
        {{"--help"}, Task::Help, "", ""},
        {{"party", "--version"}, Task::Version, "party", ""},
        {{"--report"}, Task::Report, "", ""},
        {{"--report", "party"}, Task::Report, "party", ""},
        {{"party", "--report"}, Task::Report, "party", ""},
        {{"--export-csv", "-"}, Task::ExportCsv, "", "-"},
        {{"--export-csv", "out.csv", "party"}, Task::ExportCsv, "party", "out.csv"},
        {{"--export-csv=out.csv"}, Task::ExportCsv, "", "out.csv"},
        {{"--import-csv", "in.csv", "party"}, Task::ImportCsv, "party", "in.csv"},
        {{"--import-csv=--in.csv"}, Task::ImportCsv, "", "--in.csv"},
        {{"--bogus"}, Task::Usage, "", ""},
        {{"-x"}, Task::Usage, "", ""},
        {{"one", "two"}, Task::Usage, "", ""},
        {{"--export-csv"}, Task::Usage, "", ""},
        {{"--export-csv="}, Task::Usage, "", ""},
        {{"--import-csv", "-"}, Task::Usage, "", ""},
        {{"--report", "--export-csv", "x"}, Task::Usage, "", ""},
        {{"--report=yes"}, Task::Usage, "", ""},
    };
    for (const ParseCase& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(line.task, c.task) << shown;
        // For usage errors only a non-empty message is required; folder and file are not checked.
        if (c.task == Task::Usage) {
            EXPECT_FALSE(line.usageError.empty()) << shown;
            continue;
        }
        EXPECT_EQ(line.folder, c.folder) << shown;
        EXPECT_EQ(line.file, c.file) << shown;
    }
}

// A task's run: its exit status and what it printed.
struct TaskRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Rewinds because the task's writes left the position at the end, then reads 4096 bytes at a time.
// It closes the file, and a tmpfile does not outlast its close, so the FILE must not be used
// afterwards.
std::string Drain(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

// Gives the task two temporary files for its output and error streams, then reads both back. The
// task can leave the process in another working directory, and the tests that care set it back.
TaskRun RunTask(std::vector<std::string> args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    TaskRun run;
    run.status = RunCommandLineTask(ParseCommandLine(args), out, err);
    run.out = Drain(out);
    run.err = Drain(err);
    return run;
}

// One entry in the data file's format: KEY=value lines ending in CRLF, with empty fields written
// out.
const std::string kOneEntryFile =
    "CREATOR=HV 1.0\r\n"
    "ITEM=Cake\r\nSTATUS=Paid\r\nCOST=180\r\nDATE=\r\nSUPPLIER=Town Bakery\r\n"
    "SUPPLIERCONTACT=\r\nSUPPLIERDETAIL=\r\nNOTES=\r\n";

// Help and version exit with 0, and a usage error exits with 2 and prints only to the error
// stream. rfind from 0 checks how the version line starts.
TEST(CommandLineTest, HelpVersionAndUsageErrorsPrintAndExitAsGnuToolsDo) {
    const TaskRun help = RunTask({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--import-csv FILE"), std::string::npos);
    const TaskRun version = RunTask({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("halvenor ", 0), 0u);
    const TaskRun usage = RunTask({"--bogus"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_TRUE(usage.out.empty());
    EXPECT_NE(usage.err.find("unrecognized option '--bogus'"), std::string::npos);
}

// A missing folder and a regular file both fail each task with 1 and the same message. Afterwards
// the folder holds only plain-file, so no task wrote anything.
TEST(CommandLineTest, AFolderThatIsNoFolderIsAnErrorAndNothingIsWrittenAnywhere) {
    ScopedWorkDir dir;
    WriteBytes("plain-file", "x");
    for (const std::string folder : {"missing", "plain-file"}) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--report", folder},
                                                     {"--export-csv", "out.csv", folder},
                                                     {"--import-csv", "in.csv", folder}}) {
            const TaskRun run = RunTask(args);
            EXPECT_EQ(run.status, 1) << folder;
            EXPECT_NE(run.err.find("cannot work in " + folder), std::string::npos) << run.err;
        }
    }
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"plain-file"}));
}

// Puts each entry in front of those read before, so the vector ends in the reverse of the order
// ReadDataFile delivers them.
std::vector<Entry> ListIn(const std::string& path) {
    std::vector<Entry> entries;
    ReadDataFile(path, [&entries](Entry e) { entries.insert(entries.begin(), std::move(e)); });
    return entries;
}

TEST(CommandLineTest, ExportWritesTheFolderListToAFileOrStandardOutputAndNeverOverHvDat) {
    ScopedWorkDir dir;
    std::filesystem::create_directory("party");
    WriteBytes("party/hv.dat", kOneEntryFile);
    EntryList list;
    // The expected CSV comes from a list built from ListIn's order by appending at the end, then
    // formatted with CsvText.
    for (const Entry& e : ListIn("party/hv.dat")) list.Insert(list.Count(), e);
    const std::string csv = CsvText(list);

    const TaskRun toFile = RunTask({"--export-csv", "out.csv", "party"});
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    // The task leaves the process in the folder, so each later run starts by going back to the
    // test folder.
    EXPECT_EQ(std::filesystem::current_path(), dir.Path() / "party") << "it works in the folder";
    std::filesystem::current_path(dir.Path());
    EXPECT_EQ(ReadBytes("out.csv"), csv) << "a relative FILE is taken from where it was run";
    const TaskRun toOut = RunTask({"--export-csv", "-", (dir.Path() / "party").string()});
    EXPECT_EQ(toOut.status, 0) << toOut.err;
    EXPECT_EQ(toOut.out, csv);
    std::filesystem::current_path(dir.Path());
    // Exporting over the folder's own hv.dat is refused with status 1, and the file keeps its
    // bytes.
    const TaskRun overData = RunTask({"--export-csv", "party/hv.dat", "party"});
    EXPECT_EQ(overData.status, 1);
    std::filesystem::current_path(dir.Path());
    EXPECT_EQ(ReadBytes("party/hv.dat"), kOneEntryFile);

    // A folder without a list exports an empty one and is left without one.
    std::filesystem::create_directory("empty");
    // A folder without hv.dat exports the CSV of an empty list and gets no hv.dat of its own.
    const TaskRun empty = RunTask({"--export-csv", "-", "empty"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, CsvText(EntryList()));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "empty" / "hv.dat"));
}

TEST(CommandLineTest, AListNotReadWholeIsNeitherExportedNorReported) {
    ScopedWorkDir dir;
    // Seven bytes with zero bytes inside, so the length must be given; built from the bare
    // literal, the string would stop at the first zero.
    const std::string broken("\xFF\xFEI\0T\0E", 7);  // UTF-16 cut in half a unit
    WriteBytes("hv.dat", broken);
    // Neither task writes its output, and the unreadable list is left byte for byte.
    EXPECT_EQ(RunTask({"--export-csv", "out.csv"}).status, 1);
    EXPECT_EQ(RunTask({"--report"}).status, 1);
    EXPECT_FALSE(std::filesystem::exists("out.csv"));
    EXPECT_FALSE(std::filesystem::exists("report.htm"));
    EXPECT_EQ(ReadBytes("hv.dat"), broken);
}

TEST(CommandLineTest, ReportWritesReportHtmFromTheFolderTemplates) {
    ScopedWorkDir dir;
    WriteBytes("hv.dat", kOneEntryFile);
    WriteBytes("ReportOutside.htm", "<table>\n#DATA#</table> #COUNT# #TOTAL#\n");
    WriteBytes("ReportInside.htm", "<tr><td>#ITEM#</td><td>#SUPPLIER#</td></tr>\n");
    // The inside template is repeated once per entry at #DATA#. #COUNT# becomes 1 and #TOTAL#
    // becomes 180.00 from COST=180, and the templates' LF line ends come out as CRLF.
    const TaskRun run = RunTask({"--report"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string page = ReadBytes("report.htm");
    EXPECT_EQ(page.rfind("<table>\r\n<tr><td>Cake</td><td>Town Bakery</td></tr>\r\n", 0), 0u)
        << page;
    EXPECT_NE(page.find("</table> 1 180.00"), std::string::npos) << page;
    EXPECT_EQ(page.find("Would you"), std::string::npos);
}

// What List refuses, the command line refuses too, and says why; hv.dat
// in a named pipe's or a device's place is not read either.
TEST(CommandLineTest, SpecialFilesAreNeitherReadNorReplaced) {
    ScopedWorkDir dir;
    // Opening a named pipe for reading blocks until a writer comes, so the guard is set before the
    // pipe is made.
    const HangGuard guard(20);
    WriteBytes("ReportOutside.htm", "#DATA#");
    // ReportInside.htm is made a named pipe; the report must refuse it with the exact message and
    // write no report.htm.
    ASSERT_EQ(mkfifo("ReportInside.htm", 0600), 0);
    const TaskRun report = RunTask({"--report"});
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.err,
              "halvenor: could not read ReportInside.htm: it is a named pipe, not a regular "
              "file\n");
    EXPECT_FALSE(std::filesystem::exists("report.htm"));
    // hv.dat becomes a link to a device. Every task must refuse it by its type, and the link
    // itself is left in place.
    std::filesystem::create_symlink("/dev/zero", "hv.dat");
    WriteBytes("in.csv", "Item\nCake\n");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--report"},
                                                 {"--export-csv", "out.csv"},
                                                 {"--import-csv", "in.csv"}}) {
        const TaskRun run = RunTask(args);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_NE(run.err.find("hv.dat is a device, not a regular file"), std::string::npos)
            << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists("out.csv"));
    EXPECT_EQ(std::filesystem::read_symlink("hv.dat"), "/dev/zero");
}

TEST(CommandLineTest, ImportAddsTheRowsOnTopOfHvDatAndPrintsTheSummary) {
    ScopedWorkDir dir;
    WriteBytes("hv.dat", kOneEntryFile);
    // The header is Item, Supplier, Email. Wine is new, and the row with no Item is skipped. Cake
    // with Town Bakery matches the Item and Supplier of the entry in hv.dat yet is still imported,
    // so 2 entries come in. Email is not a known column and is named in the summary.
    WriteBytes("guests.csv",
               "Item,Supplier,Email\nWine,Cellar,a@b\n,nothing\nCake,Town Bakery,c@d\n");
    const TaskRun run = RunTask({"--import-csv", "guests.csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Imported 2 entries from guests.csv. 1 row had no Item and was skipped. 1 has the "
              "Item and Supplier of an entry already in the list. Not imported: the column "
              "Email.\n");
    // Through ListIn's reversal, the two imported entries come first and the old Cake, still Paid,
    // comes last.
    const std::vector<Entry> entries = ListIn("hv.dat");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(FieldText(entries[0], EntryColumn::Item), "Wine");
    EXPECT_EQ(FieldText(entries[1], EntryColumn::Item), "Cake");
    EXPECT_EQ(FieldText(entries[2], EntryColumn::Status), "Paid") << "the old entry, unchanged";
    EXPECT_TRUE(FolderNames() == (std::vector<std::string>{"guests.csv", "hv.dat"}))
        << "no copy kept";
}

TEST(CommandLineTest, AFailedImportLeavesTheListAsItWas) {
    ScopedWorkDir dir;
    WriteBytes("hv.dat", kOneEntryFile);
    // A quoted field that never closes makes the CSV unreadable, giving status 1 and a
    // cannot-import message; a missing CSV also gives 1.
    WriteBytes("bad.csv", "Item,Notes\nCake,\"never closed\n");
    const TaskRun bad = RunTask({"--import-csv", "bad.csv"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("cannot import bad.csv"), std::string::npos) << bad.err;
    EXPECT_EQ(RunTask({"--import-csv", "missing.csv"}).status, 1);

    // A window has the folder open: its save would undo the import.
    WriteBytes("good.csv", "Item\nWine\n");
    {
        // The lock is held only within the inner block, which is while the import runs.
        FolderLock window;
        ASSERT_TRUE(window.Acquire("."));
        const TaskRun locked = RunTask({"--import-csv", "good.csv"});
        EXPECT_EQ(locked.status, 1);
        EXPECT_NE(locked.err.find("open in a Halvenor window"), std::string::npos);
    }
    // After the bad file, the missing file and the locked folder, hv.dat still holds its first
    // bytes.
    EXPECT_EQ(ReadBytes("hv.dat"), kOneEntryFile);
}

TEST(CommandLineTest, ImportKeepsAListItDidNotTakeInWholeBesideItBeforeSaving) {
    ScopedWorkDir dir;
    // A line with a small-letter key that the reader does not understand. The import still
    // succeeds with a warning, keeps the old bytes in a .bak file and saves Cake and Wine.
    const std::string odd = kOneEntryFile + "lower=case key\r\n";
    WriteBytes("hv.dat", odd);
    WriteBytes("good.csv", "Item\nWine\n");
    const TaskRun run = RunTask({"--import-csv", "good.csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("did not understand 1 line of hv.dat"), std::string::npos) << run.err;
    std::string kept;
    // The backup's middle part is not fixed, so the file is found by how its name starts and ends.
    for (const std::string& name : FolderNames())
        if (name.starts_with("hv.dat.") && name.ends_with(".bak")) kept = name;
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(ReadBytes(kept), odd);
    EXPECT_EQ(ListIn("hv.dat").size(), 2u);
}

}  // namespace
