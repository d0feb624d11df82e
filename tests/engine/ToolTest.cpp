// The kelvora-sudoku tool, run as a separate process: its answers, its messages and its exit statuses.
#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <filesystem>
#else
#include <sys/resource.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTestKit.h"
#include "engine/Sudoku.h"

namespace {

struct ToolRun {
    int status;
    std::string out, err;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

#ifdef _WIN32
std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// The Windows form of the shell's redirections: the tool gets the three files as its standard streams, no shell
// between (cmd's quoting differs from the POSIX shell's). The arguments here are plain words.
int RunRedirected(const std::string& args, const std::string& in, const std::string& out, const std::string& err) {
    // A path from the build (/work/...) becomes one on the current drive, which is how Wine reaches it.
    const std::string tool = std::filesystem::absolute(KELVORA_SUDOKU_TOOL).make_preferred().string();
    std::vector<std::string> words = {"\"" + tool + "\""};
    std::istringstream split(args);
    for (std::string word; split >> word;) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);

    std::fflush(stdout);
    std::fflush(stderr);
    const int files[3] = {_open(in.c_str(), _O_RDONLY | _O_BINARY),
                          _open(out.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE),
                          _open(err.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE)};
    int saved[3];
    for (int fd = 0; fd < 3; ++fd) {
        saved[fd] = _dup(fd);
        _dup2(files[fd], fd);
        _close(files[fd]);
    }
    const intptr_t status = _spawnv(_P_WAIT, tool.c_str(), argv.data());
    for (int fd = 0; fd < 3; ++fd) {
        _dup2(saved[fd], fd);
        _close(saved[fd]);
    }
    return static_cast<int>(status);
}
#endif

// Runs the tool with `args` (already quoted for the shell) and `input` on standard input.
ToolRun Tool(const std::string& args, const std::string& input = "") {
    // ctest runs tests side by side: each test process keeps its own files.
    const std::string base = ::testing::TempDir() + "kelvora_tool_" + std::to_string(getpid()) + "_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string in = base + ".in", out = base + ".out", err = base + ".err";
    std::ofstream(in, std::ios::binary) << input;
#ifdef _WIN32
    const int status = RunRedirected(args, in, out, err);
    // The tool writes text: Windows line ends there, which the checks below do not look at.
    ToolRun result{status, WithoutCarriageReturns(ReadFile(out)), WithoutCarriageReturns(ReadFile(err))};
#else
    const std::string command =
        std::string("'") + KELVORA_SUDOKU_TOOL + "' " + args + " <'" + in + "' >'" + out + "' 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    ToolRun result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
#endif
    for (const std::string& path : {in, out, err}) std::remove(path.c_str());
    return result;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every golden puzzle, in the several spellings a puzzle line may take, answered in order.
TEST(Tool, SolvesEveryGoldenPuzzle) {
    std::ifstream golden(std::string(KELVORA_ENGINE_TEST_DATA) + "/solve.txt");
    std::string input, expected;
    int n = 0;
    for (std::string line; std::getline(golden, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, puzzle, answer;
        fields >> name >> puzzle >> answer;
        switch (n++ % 4) {
            case 0: break;
            case 1:
                for (char& c : puzzle)
                    if (c == '0') c = '.';
                break;
            case 2: puzzle += "  \t"; break;
            case 3: puzzle += "\r"; break;
        }
        input += "# " + name + "\n\n" + puzzle + "\n";
        expected += answer + "\n";
    }
    ASSERT_GE(n, 20);
    const ToolRun r = Tool("solve", input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
}

TEST(Tool, InvalidLinesAreNamedAndTheRestAnswered) {
    const std::string good = "530070000600195000098000060800060003400803001700020006060000280000419005000080079";
    const std::string input = "# a comment\n" + good + "\n" + good.substr(1) + "\n" + good + "x\n" + "53007000a" +
                              good.substr(9) + "\n\n" + good + "\n";
    const ToolRun r = Tool("solve", input);
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> out = Lines(r.out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].size(), 81u);
    EXPECT_EQ(out[1], "invalid");
    EXPECT_EQ(out[2], "invalid");
    EXPECT_EQ(out[3], "invalid");
    EXPECT_EQ(out[4], out[0]);
    const std::vector<std::string> err = Lines(r.err);
    ASSERT_EQ(err.size(), 3u) << r.err;
    EXPECT_EQ(err[0], "line 3: expected 81 cells (1-9, 0 or .), found 80");
    EXPECT_EQ(err[1], "line 4: unexpected character 'x' at column 82 (cells are 1-9, 0 or .)");
    EXPECT_EQ(err[2], "line 5: unexpected character 'a' at column 9 (cells are 1-9, 0 or .)");
}

// A line is kept up to 1024 bytes; a longer one is invalid whatever follows, and the lines after it are answered.
TEST(Tool, ALineLongerThanAnyPuzzleLineIsInvalidAndTheNextOneAnswered) {
    const std::string good = "530070000600195000098000060800060003400803001700020006060000280000419005000080079";
    const std::string input = "#" + std::string(5000, 'x') + "\n" +  // a comment stays one, however long
                              good + std::string(1024 - 81, ' ') + "\n" +  // the longest line kept
                              good + std::string(1025 - 81, ' ') + "\n" + std::string(2'000'000, '1') + "\n" +
                              good + "\n" + std::string(3000, '2');  // the last line without a line feed
    const ToolRun r = Tool("solve", input);
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> out = Lines(r.out);
    ASSERT_EQ(out.size(), 5u) << r.out.substr(0, 500);
    EXPECT_EQ(out[0].size(), 81u);
    EXPECT_EQ(out, (std::vector<std::string>{out[0], "invalid", "invalid", out[0], "invalid"}));
    const std::string tooLong = ": expected 81 cells (1-9, 0 or .), found a line of more than 1024 bytes";
    EXPECT_EQ(Lines(r.err), (std::vector<std::string>{"line 3" + tooLong, "line 4" + tooLong, "line 6" + tooLong}));
}

TEST(Tool, StatsLineTimesTheSolves) {
    const std::string input =
        "000000000000000000000000000000000000000000000000000000000000000000000000000000000\n"
        "110000000000000000000000000000000000000000000000000000000000000000000000000000000\n"
        "123456780000000009000000000000000000000000000000000000000000000000000000000000000\n";
    const ToolRun r = Tool("solve --stats", input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "123456789456789123789123456214365897365897214897214365531642978642978531978531642",
                                "conflict", "unsolvable"}));
    // The conflict is never solved, so two puzzles were timed.
    EXPECT_TRUE(std::regex_match(r.err, std::regex("2 puzzles, mean [0-9]+\\.[0-9] us, max [0-9]+\\.[0-9] us \\(line [13]\\)\n")))
        << r.err;
}

TEST(Tool, GeneratesWhatTheGeneratorGivesForTheSeed) {
    const ToolRun r = Tool("generate --clues 30 --seed 2024 --count 3");
    EXPECT_EQ(r.status, 0) << r.err;
    const int saved = CreateNum;
    CreateNum = 30;
    std::srand(2024);
    std::string expected;
    Sudoku s;
    for (int i = 0; i < 3; ++i) {
        s.CreatProblem();
        expected += enginetest::Digits(s) + "\n";
    }
    CreateNum = saved;
    EXPECT_EQ(r.out, expected);
    for (const std::string& line : Lines(r.out)) EXPECT_EQ(81 - std::count(line.begin(), line.end(), '0'), 30);

    EXPECT_EQ(Tool("generate --seed 2024 --clues 30 --count 3").out, r.out) << "options in any order";
    EXPECT_EQ(Lines(Tool("generate --clues 81 --seed 1").out).size(), 1u);
    EXPECT_EQ(Tool("generate --clues 0 --seed 1").out, std::string(81, '0') + "\n");
}

TEST(Tool, BadArgumentsExitWithTwo) {
    const char* bad[] = {
        "generate --clues 82 --seed 1", "generate --clues -1 --seed 1", "generate --clues abc --seed 1",
        "generate --clues 30", "generate --seed 1", "generate --clues --seed 1", "generate --clues 30 --seed x",
        "generate --clues 30 --seed 1 --count -2", "generate --clues 30 --seed 1 --colour", "solve --fast",
        "mix", "",
        // A flag given twice, and numbers with a sign or a blank in front, are refused too.
        "generate --clues 3 --clues 4 --seed 1", "generate --clues 3 --seed 1 --seed 1",
        "generate --clues 3 --seed 1 --count 2 --count 2", "solve --stats --stats",
        "generate --clues +3 --seed 1", "generate --clues ' 3' --seed 1", "generate --clues 3 --seed '\t7'",
        "generate --clues 3 --seed 1 --count +2",
    };
    for (const char* args : bad) {
        const ToolRun r = Tool(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_NE(r.err.find("kelvora-sudoku: "), std::string::npos) << args;
    }
}

TEST(Tool, SkipsAByteOrderMarkAndEscapesWhatItQuotes) {
    const std::string good = "530070000600195000098000060800060003400803001700020006060000280000419005000080079";
    const std::string input = "\xEF\xBB\xBF" + good + "\r\n" + "5300\r70000\n" + std::string("53\0", 3) + "7\n" +
                              "53\xff\xfe\n" + "53\xe4\xb8\xad\n" + "53\\n\n" + "53\x1b[2J\n" +
                              // A C1 control, an override and an isolate; a narrow no-break space is shown as it is.
                              "53\xc2\x9b" "2J\n" + "53\xe2\x80\xae\n" + "53\xe2\x81\xa6\n" + "53\xe2\x80\xaf\n";
    const ToolRun r = Tool("solve", input);
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> out = Lines(r.out);
    ASSERT_EQ(out.size(), 11u) << r.out;
    EXPECT_EQ(out[0], "534678912672195348198342567859761423426853791713924856961537284287419635345286179");
    EXPECT_EQ(Lines(r.err), (std::vector<std::string>{
                                "line 2: unexpected character '\\r' at column 5 (cells are 1-9, 0 or .)",
                                "line 3: unexpected character '\\x00' at column 3 (cells are 1-9, 0 or .)",
                                "line 4: unexpected character '\\xff' at column 3 (cells are 1-9, 0 or .)",
                                "line 5: unexpected character '中' at column 3 (cells are 1-9, 0 or .)",
                                "line 6: unexpected character '\\\\' at column 3 (cells are 1-9, 0 or .)",
                                "line 7: unexpected character '\\x1b' at column 3 (cells are 1-9, 0 or .)",
                                "line 8: unexpected character '\\u009b' at column 3 (cells are 1-9, 0 or .)",
                                "line 9: unexpected character '\\u202e' at column 3 (cells are 1-9, 0 or .)",
                                "line 10: unexpected character '\\u2066' at column 3 (cells are 1-9, 0 or .)",
                                "line 11: unexpected character '\u202f' at column 3 (cells are 1-9, 0 or .)",
                            }));
    // A mark anywhere else is no mark.
    EXPECT_EQ(Lines(Tool("solve", "\n\xEF\xBB\xBF" + good + "\n").out), std::vector<std::string>{"invalid"});
}

#ifndef _WIN32
// Output that is lost and input that cannot be read are failures, with the reason on standard error. The cases
// need a full device, closed descriptors and a folder as input, which a POSIX shell gives; Windows has no such.
TEST(Tool, ReadAndWriteErrorsAreNamedAndExitWithOne) {
    const std::string folder = ::testing::TempDir();
    const std::string puzzles = folder + "kelvora_tool_puzzles_" + std::to_string(getpid());
    std::ofstream(puzzles) << "530070000600195000098000060800060003400803001700020006060000280000419005000080079\n";
    const struct {
        std::string command;  // after the tool's path; standard error goes to a file
        std::string message;
    } cases[] = {
        {"generate --clues 30 --seed 1 --count 3 >/dev/full", "cannot write standard output: No space left on device"},
        // Stops at the first failed write instead of generating on for ever.
        {"generate --clues 30 --seed 1 --count 1000000000000 >/dev/full",
         "cannot write standard output: No space left on device"},
        {"solve <'" + puzzles + "' >/dev/full", "cannot write standard output: No space left on device"},
        {"--help >/dev/full", "cannot write standard output: No space left on device"},
        {"generate --clues 30 --seed 1 >&-", "cannot write standard output: Bad file descriptor"},
        {"solve <'" + folder + "' >/dev/null", "cannot read standard input: Is a directory"},
        {"solve <&- >/dev/null", "cannot read standard input: Bad file descriptor"},
    };
    const std::string err = puzzles + ".err";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string command =
            "timeout 60 '" + std::string(KELVORA_SUDOKU_TOOL) + "' " + c.command + " 2>'" + err + "'";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
        EXPECT_EQ(ReadFile(err), "kelvora-sudoku: " + c.message + "\n");
    }
    std::remove(puzzles.c_str());
    std::remove(err.c_str());
}
#endif

#ifndef _WIN32
// A line without end, such as /dev/zero gives, is read in bounded memory: it once grew to gigabytes.
TEST(Tool, AnEndlessLineIsReadInBoundedMemoryAndNamed) {
    const std::string err = ::testing::TempDir() + "kelvora_tool_endless_" + std::to_string(getpid()) + ".err";
    const std::string command = "head -c 300000000 /dev/zero | timeout 60 '" + std::string(KELVORA_SUDOKU_TOOL) +
                                "' solve >/dev/null 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_EQ(ReadFile(err), "line 1: expected 81 cells (1-9, 0 or .), found a line of more than 1024 bytes\n");
    std::remove(err.c_str());
    // The largest of the children waited for: the shell, head and the tool.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "peak resident kilobytes";
}
#endif

TEST(Tool, HelpExplainsBothCommands) {
    const ToolRun r = Tool("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("kelvora-sudoku solve [--stats]"), std::string::npos);
    EXPECT_NE(r.out.find("kelvora-sudoku generate --clues K --seed S [--count N]"), std::string::npos);
}

}  // namespace
