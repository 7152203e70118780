// The real vorn never replaces what it reads: every way of naming an input
// (the image, the hints file, the source; by name, through a link, as
// standard input) as an output (-o, -l, --html, --suggest-hints, standard output), and two
// outputs in one file, is refused with status 2 before anything is written.
// The files of each case are compared byte for byte after the run. Also:
// outputs through links, the target's permissions and owner, signals, and
// the outputs of one run committed together.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "program_runner.h"

namespace vorndis {
namespace {

namespace fs = std::filesystem;

const std::string kHints = "entry 0x1000 start\ncomment 0x1002 the end\n";
const std::string kSource = "\t.LOC\t16'1000\n\tMOVE\t#16'41,A\n\tRET\n";

class VornFiles : public testing::ProgramRunner {
 protected:
  void SetUp() override {
    ProgramRunner::SetUp();
    for (const auto& [name, text] : kInputs) WriteText(name, text);
  }
  void WriteText(const std::string& name, const std::string& text) {
    WriteFile(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  std::vector<std::string> Names() {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(directory_)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }
  void ExpectInputsUntouched(const std::string& what) {
    for (const auto& [name, text] : kInputs) EXPECT_EQ(ReadFile(name), text) << what << ": " << name;
  }

  const std::map<std::string, std::string> kInputs{
      {"img.bin", std::string("\x86\x41\x39\x12\x12\x7E\x10\x00", 8)}, {"img.hints", kHints}, {"prog.asm", kSource}};
};

TEST_F(VornFiles, NoInputIsEverAnOutputNorTwoOutputsOneFile) {
  fs::create_symlink("img.bin", directory_ / "link.asm");
  fs::create_hard_link(directory_ / "img.hints", directory_ / "hard.html");
  fs::create_symlink("prog.asm", directory_ / "src.lst");
  struct Case {
    const char* command;
    const char* message;
  };
  const Case cases[] = {
      {"dis -a 0x1000 -o img.bin - < img.bin", "img.bin: is also the image"},
      {"dis -a 0x1000 -o link.asm img.bin", "link.asm: is also the image"},
      {"dis -a 0x1000 --html ./img.bin img.bin", "./img.bin: is also the image"},
      {"dis -a 0x1000 img.bin 1<> img.bin", "standard output: is also the image"},
      {"dis -a 0x1000 img.bin >> img.bin", "standard output: is also the image"},
      {"dis -a 0x1000 - < img.bin >> link.asm", "standard output: is also the image"},
      {"dis -a 0x1000 --hints img.hints -o img.hints img.bin", "img.hints: is also the hints file"},
      {"dis -a 0x1000 --hints img.hints --html img.hints img.bin", "img.hints: is also the hints file"},
      {"dis -a 0x1000 --hints img.hints --html hard.html img.bin", "hard.html: is also the hints file"},
      {"dis -a 0x1000 --hints img.hints img.bin >> img.hints", "standard output: is also the hints file"},
      {"dis -a 0x1000 -o new.asm --html new.asm img.bin", "new.asm: is also the output"},
      {"dis -a 0x1000 -o new.asm --html ./new.asm img.bin", "./new.asm: is also the output"},
      {"dis -a 0x1000 --html new.html img.bin >> new.html", "new.html: is also the output"},
      {"dis -a 0x1000 --suggest-hints img.bin img.bin", "img.bin: is also the image"},
      {"dis -a 0x1000 --hints img.hints --suggest-hints hard.html img.bin", "hard.html: is also the hints file"},
      {"dis -a 0x1000 -o new.asm --suggest-hints ./new.asm img.bin", "./new.asm: is also the output"},
      {"dis -a 0x1000 --html new.html --suggest-hints new.html img.bin", "new.html: is also the HTML page"},
      {"asm -o prog.asm - < prog.asm", "prog.asm: is also the source"},
      {"asm -l prog.asm -o new.bin - < prog.asm", "prog.asm: is also the source"},
      {"asm -o new.bin -l src.lst prog.asm", "src.lst: is also the source"},
      {"asm - < prog.asm 1<> prog.asm", "standard output: is also the source"},
      {"asm -o new.bin -l new.bin prog.asm", "new.bin: is also the image"},
      {"asm -o new.bin -l ./new.bin prog.asm", "./new.bin: is also the image"},
  };
  const std::vector<std::string> before = Names();
  for (const Case& c : cases) {
    // Standard error apart, as standard output may be the file itself.
    EXPECT_EQ(RunShell(std::string("{vorn} ") + c.command + " 2>err.txt"), 2) << c.command;
    EXPECT_EQ(ReadFile("err.txt"), std::string("vorn: ") + c.message + "\n") << c.command;
    fs::remove(directory_ / "err.txt");
    ExpectInputsUntouched(c.command);
    // The shell makes the file of `>>` before vorn starts; vorn leaves it empty.
    if (fs::exists(directory_ / "new.html")) {
      EXPECT_EQ(ReadFile("new.html"), "") << c.command;
    }
    fs::remove(directory_ / "new.html");
    EXPECT_EQ(Names(), before) << c.command << ": a file was written";
  }
  EXPECT_TRUE(fs::is_symlink(directory_ / "link.asm"));
}

TEST_F(VornFiles, OutputThroughALinkWritesTheFileItNames) {
  fs::create_directory(directory_ / "sub");
  WriteText("sub/old.asm", "old\n");
  fs::create_symlink("sub/old.asm", directory_ / "link.asm");
  fs::create_symlink("sub/none.asm", directory_ / "dangling.asm");
  EXPECT_EQ(RunShell("{vorn} dis -a 0x1000 -o link.asm img.bin 2>&1"), 0) << console_;
  EXPECT_TRUE(fs::is_symlink(directory_ / "link.asm"));
  EXPECT_NE(ReadFile("sub/old.asm").find("\t.TITLE\tlink.asm\n"), std::string::npos);
  EXPECT_EQ(RunShell("{vorn} dis -a 0x1000 -o dangling.asm img.bin 2>&1"), 0) << console_;
  EXPECT_TRUE(fs::is_symlink(directory_ / "dangling.asm"));
  EXPECT_TRUE(fs::exists(directory_ / "sub/none.asm"));
  std::vector<std::string> inSub;
  for (const auto& entry : fs::directory_iterator(directory_ / "sub")) inSub.push_back(entry.path().filename());
  std::sort(inSub.begin(), inSub.end());
  EXPECT_EQ(inSub, (std::vector<std::string>{"none.asm", "old.asm"}));
  ExpectInputsUntouched("through links");
}

// A rename would replace a file whatever its permissions: vorn refuses
// where the user could not open the file for writing, and a replaced file
// keeps its owner and group.
TEST_F(VornFiles, ReplacedFileKeepsItsPermissionsAndOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users";
  fs::permissions(directory_, fs::perms::all);
  WriteText("mine.asm", "mine\n");
  WriteText("theirs.asm", "theirs\n");
  WriteText("owned.asm", "owned\n");
  ASSERT_EQ(::chown((directory_ / "mine.asm").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown((directory_ / "owned.asm").c_str(), 1234, 5678), 0);
  fs::permissions(directory_ / "mine.asm", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  struct Case {
    const char* output;
    const char* old;
  };
  for (const Case& c : {Case{"mine.asm", "mine\n"}, Case{"theirs.asm", "theirs\n"}}) {
    EXPECT_EQ(RunShell(asNobody + "{vorn} dis -a 0x1000 -o " + c.output + " img.bin 2>&1"), 1) << c.output;
    EXPECT_EQ(console_, std::string("vorn: ") + c.output + ": Permission denied\n");
    EXPECT_EQ(ReadFile(c.output), c.old);
  }
  EXPECT_EQ(RunShell("{vorn} dis -a 0x1000 -o owned.asm img.bin 2>&1"), 0) << console_;
  struct stat info {};
  ASSERT_EQ(::stat((directory_ / "owned.asm").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 1234U);
  EXPECT_EQ(info.st_gid, 5678U);
  EXPECT_EQ(info.st_mode & 07777, 0644U);
  EXPECT_NE(ReadFile("owned.asm"), "owned\n");
  ExpectInputsUntouched("permissions");
}

// The run is stopped while it waits to open a FIFO as its page, its output
// written to a temporary file: the signal ends it, the temporary file goes.
TEST_F(VornFiles, SignalRemovesTheTemporaryFiles) {
  WriteText("out.asm", "old\n");
  const auto waitingForTheFifo = [this] {
    const std::vector<std::string> names = Names();
    return std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("out.asm.vorn-"); });
  };
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ASSERT_EQ(::mkfifo((directory_ / "page").c_str(), 0644), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(directory_.c_str()) != 0) ::_exit(127);
      ::execl(VORN_EXECUTABLE, "vorn", "dis", "-a", "0x1000", "-o", "out.asm", "--html", "page", "img.bin", nullptr);
      ::_exit(127);
    }
    for (int tries = 0; tries < 1000 && !waitingForTheFifo(); ++tries) ::usleep(10000);
    EXPECT_TRUE(waitingForTheFifo()) << signal;
    ::kill(pid, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << " status " << status;
    fs::remove(directory_ / "page");
    EXPECT_EQ(Names(), (std::vector<std::string>{"img.bin", "img.hints", "out.asm", "prog.asm"})) << signal;
    EXPECT_EQ(ReadFile("out.asm"), "old\n") << signal;
  }
}

// A file-size limit stops the larger output: the smaller one, written in
// full, is not put in place either.
TEST_F(VornFiles, OutputsOfOneRunAreCommittedTogether) {
  std::string source = "\t.LOC\t16'1000\n";
  for (int i = 0; i < 400; ++i) source += "\tMOVE\t#16'41,A\n";
  WriteText("big.asm", source);
  WriteText("out.bin", "old image\n");
  WriteText("out.lst", "old listing\n");
  EXPECT_EQ(RunShell("(ulimit -f 4 && exec {vorn} asm -o out.bin -l out.lst big.asm) 2>&1"), 1);
  EXPECT_EQ(console_, "vorn: out.lst: File too large\n");
  EXPECT_EQ(ReadFile("out.bin"), "old image\n");
  EXPECT_EQ(ReadFile("out.lst"), "old listing\n");
  WriteFile("big.bin", std::vector<std::uint8_t>(3000, 0x12));
  EXPECT_EQ(RunShell("(ulimit -f 64 && exec {vorn} dis -m all -o out.lst --html out.html big.bin) 2>&1"), 1);
  EXPECT_EQ(console_, "vorn: out.html: File too large\n");
  EXPECT_EQ(ReadFile("out.lst"), "old listing\n");
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"big.asm", "big.bin", "img.bin", "img.hints", "out.bin", "out.lst", "prog.asm"}));
  // The proposed hints of a flow run are an output like the others.
  std::vector<std::uint8_t> loads;  // LDA #16'41 again and again: no fill, a long page
  for (int i = 0; i < 1500; ++i) loads.insert(loads.end(), {0x86, 0x41});
  WriteFile("loads.bin", loads);
  EXPECT_EQ(RunShell("(ulimit -f 64 && exec {vorn} dis -o out.lst --html out.html --suggest-hints out.hints "
                     "loads.bin) 2>&1"),
            1);
  EXPECT_EQ(console_, "vorn: out.html: File too large\n");
  EXPECT_EQ(ReadFile("out.lst"), "old listing\n");
  EXPECT_FALSE(fs::exists(directory_ / "out.hints"));
  EXPECT_EQ(RunShell("{vorn} asm -o out.bin -l out.lst big.asm 2>&1"), 0) << console_;
  EXPECT_EQ(ReadFile("out.bin").size(), 800U);
  ExpectInputsUntouched("together");
}

}  // namespace
}  // namespace vorndis
