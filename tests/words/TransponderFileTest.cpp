/*
 * POSIX tests of the transponder word file, through the word panel's load and save buttons and
 * through SaveTransponderFile. A scripted chooser hands the panel a path in a fresh temporary
 * directory, and FakeDialogView holds the field texts and the read and write marks. The tests
 * check the saved layout of sixteen 8-character lines each ended by CR CR LF, and which layouts
 * load and fill which fields. They also check the messages for cancelled or unusable paths, and
 * that a save replaces the whole file, also through a symlink and keeping its permissions. Saves
 * that fail in a forked child with fewer rights or a file-size limit must leave the old file and
 * no temporary.
 */
#include "words/TransponderFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "link/PosixPort.h"
#include "link/SerialLink.h"
#include "support/FakeDialogView.h"
#include "words/WordPanel.h"
#include "words/WordTable.h"

namespace ferrotag::test {
namespace {

namespace fs = std::filesystem;
using words::kWordCount;

// Gives the path set by the test, or cancels when there is none; records what was asked.
class ScriptedChooser : public TransponderFileChooser {
  public:
    // The open flag is recorded, true for load and false for save; an empty next means cancel,
    // giving an empty path and false.
    bool ChooseTransponderFile(bool open, std::string& path) override {
        asked.push_back(open);
        path = next.value_or("");
        return next.has_value();
    }
    std::optional<std::string> next;
    std::vector<bool> asked;
};

class TemporaryDirectory {
  public:
    TemporaryDirectory() {
        std::string pattern = (fs::temp_directory_path() / "words-test-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, hence the writable buffer from data().
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary directory");
        }
        path_ = pattern;
        // mkdtemp makes the directory 0700; 0755 lets the child running as nobody still reach the
        // file inside.
        fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
    }
    ~TemporaryDirectory() {
        std::error_code error;
        // Owner rights come back first in case a test left the directory unwritable, which would
        // keep remove_all from deleting its entries.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(path_, error);
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Sixteen distinct word texts: "1234567" and the word number as a hex digit.
std::u16string Word(int word) {
    // Word 10, for example, is "1234567A".
    return u"1234567" + std::u16string(1, u"0123456789ABCDEF"[word]);
}
std::string WordBytes(int word) {
    return "1234567" + std::string(1, "0123456789ABCDEF"[word]);
}

std::string Lines(int count, std::string_view lineEnd, int first = 0) {
    std::string bytes;
    for (int word = first; word < first + count; ++word) {
        // The word number wraps at kWordCount, so Lines(16, "\n", 1) gives words 1 to 15 and then
        // word 0.
        bytes += WordBytes(word % kWordCount);
        bytes += lineEnd;
    }
    return bytes;
}

class TransponderFileTest : public ::testing::Test {
  protected:
    // All data fields start as "FFFFFFFF", results as "0000000A" and both marks shown, so a test
    // can see what a load or save changed.
    TransponderFileTest() {
        for (int word = 0; word < kWordCount; ++word) {
            view.SetFieldText(words::DataFieldId(word), u"FFFFFFFF");
            view.SetFieldText(words::ResultFieldId(word), u"0000000A");
        }
        view.ShowPicture(id::kReadMark, true);
        view.ShowPicture(id::kWriteMark, true);
    }

    std::u16string Data(int word) const { return view.FieldText(words::DataFieldId(word)); }
    fs::path File(const char* name = "words.txt") const { return directory.Path() / name; }

    void Load(const fs::path& path) {
        chooser.next = path.string();
        panel.OnBnClickedLoadDataFromFile();
    }
    void Save(const fs::path& path) {
        chooser.next = path.string();
        panel.OnBnClickedWriteDataToFile();
    }
    std::vector<fs::path> DirectoryEntries() const {
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(directory.Path())) {
            entries.push_back(entry.path().filename());
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    TemporaryDirectory directory;
    FakeDialogView view;
    ScriptedChooser chooser;
    WordPanelState state;
    // The link is never opened; loads and saves do not use it.
    SerialLink link{OpenPosixPort, {}};
    // Declared last, so the objects it refers to are built before it.
    WordPanel panel{link, view, chooser, state};
};

TEST_F(TransponderFileTest, SavedFileIsSixteenLinesEndedByCrCrLfAndLoadsBack) {
    for (int word = 0; word < kWordCount; ++word) {
        view.SetFieldText(words::DataFieldId(word), Word(word));
    }
    view.SetFieldText(words::DataFieldId(2), u"XXXXXXXX");
    view.SetFieldText(words::DataFieldId(7), u"12");
    state.m_bWordResultsShown = true;

    Save(File());

    std::string expected;
    for (int word = 0; word < kWordCount; ++word) {
        // Word 7's field held only "12", which is saved padded with underscores to eight
        // characters.
        expected += word == 2 ? "XXXXXXXX" : word == 7 ? "12______" : WordBytes(word);
        expected += "\r\r\n";
    }
    EXPECT_EQ(ReadBytes(File()), expected);
    // 176 bytes: 16 lines of 8 characters plus CR CR LF.
    EXPECT_EQ(expected.size(), 176u);
    // A single save dialog was asked for.
    EXPECT_EQ(chooser.asked, std::vector<bool>{false});
    EXPECT_TRUE(view.errors.empty());
    EXPECT_TRUE(view.IsPictureShown(id::kReadMark)) << "a save changes nothing on screen";
    EXPECT_TRUE(state.m_bWordResultsShown);

    for (int word = 0; word < kWordCount; ++word) {
        view.SetFieldText(words::DataFieldId(word), u"XXXXXXXX");
    }
    Load(File());
    EXPECT_EQ(Data(2), u"XXXXXXXX");
    EXPECT_EQ(Data(7), u"12______");
    EXPECT_EQ(Data(15), Word(15));
    // A load hides the read mark and shows the write mark.
    EXPECT_FALSE(view.IsPictureShown(id::kReadMark));
    EXPECT_TRUE(view.IsPictureShown(id::kWriteMark));
    EXPECT_EQ(view.FieldText(words::ResultFieldId(0)), u"0000000A") << "results are not touched";
}

// A file's bytes and what the data fields hold after loading it.
struct LoadCase {
    const char* name;
    std::string bytes;
    // The words whose field takes a new text; the others keep "FFFFFFFF".
    std::map<int, std::u16string> changed;
    // True when the load must report "File is corrupted" and leave the write mark hidden.
    bool corrupted;
};

// Every word loaded, except: an empty text for a word whose field keeps its text, else the
// text it takes instead.
std::map<int, std::u16string> AllWords(std::map<int, std::u16string> except = {}) {
    std::map<int, std::u16string> words;
    for (int word = 0; word < kWordCount; ++word) {
        words[word] = Word(word);
    }
    for (auto& [word, text] : except) {
        // An empty text drops the word, so its field is expected to keep "FFFFFFFF".
        if (text.empty()) {
            words.erase(word);
        } else {
            words[word] = text;
        }
    }
    return words;
}

// The bytes with the word of one line (of 8 characters and CR CR LF) replaced by `text`.
std::string ReplaceLine(std::string bytes, int line, std::string_view text) {
    const auto start = static_cast<std::size_t>(line) * 11;
    return bytes.replace(start, 8, text);
}

std::vector<LoadCase> LoadCases() {
    const std::string good = Lines(16, "\r\r\n");
    std::string tooLongFirst =
        std::string(kMaxTransponderLineBytes + 1, 'A') + "\n" + Lines(16, "\n", 1);
    return {
        {"CrCrLf", good, AllWords(), false},
        {"Lf", Lines(16, "\n"), AllWords(), false},
        {"CrLf", Lines(16, "\r\n"), AllWords(), false},
        {"NoEndAfterLastLine", good.substr(0, good.size() - 3), AllWords(), false},
        {"FifteenLines", Lines(15, "\r\r\n"), AllWords({{15, u""}}), true},
        {"SmallLetters", ReplaceLine(good, 3, "0001a2b3"), AllWords({{3, u""}}), false},
        {"NineCharacters", ReplaceLine(good, 4, "123456789"), AllWords({{4, u""}}), false},
        {"LeadingSpace", ReplaceLine(good, 5, " 1234567"), AllWords({{5, u""}}), false},
        {"TrailingBlanks", ReplaceLine(good, 6, "12 \t\v\f  "), AllWords({{6, u"12______"}}),
         false},
        {"EmptyLine", ReplaceLine(good, 7, ""), AllWords({{7, u"________"}}), false},
        {"InnerCarriageReturn", ReplaceLine(good, 8, "1234\r567"), AllWords({{8, u""}}), false},
        {"SeventeenthLineAndMoreIgnored", good + "XXXXXXXX\r\r\nbinary\x01\xff\n", AllWords(),
         false},
        {"OverLongLineIsRefused", tooLongFirst, AllWords({{0, u""}}), false},
        {"BinaryWithoutLineEnds", std::string(100000, '\x01'), {}, true},
        {"Empty", "", {}, true},
        {"OnlyLineEnds", "\n\n\n", {{0, u"________"}, {1, u"________"}, {2, u"________"}}, true},
    };
}

class LoadTest : public TransponderFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, FillsWhatTheFieldsAcceptAndNeedsSixteenLines) {
    const auto& c = GetParam();
    WriteBytes(File(), c.bytes);

    Load(File());

    for (int word = 0; word < kWordCount; ++word) {
        const auto it = c.changed.find(word);
        EXPECT_EQ(Data(word), it == c.changed.end() ? u"FFFFFFFF" : it->second) << "word " << word;
    }
    EXPECT_EQ(view.errors, c.corrupted ? std::vector<std::u16string>{u"File is corrupted"}
                                       : std::vector<std::u16string>{});
    EXPECT_FALSE(view.IsPictureShown(id::kReadMark));
    // The write mark is shown exactly when the file was not corrupted.
    EXPECT_EQ(view.IsPictureShown(id::kWriteMark), !c.corrupted);
    EXPECT_EQ(chooser.asked, std::vector<bool>{true});
}

INSTANTIATE_TEST_SUITE_P(Words, LoadTest, ::testing::ValuesIn(LoadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransponderFileTest, HugeFilesAreNotReadBeyondTheirSixteenLinesOrTheReadBound) {
    // Sparse, so the test writes almost nothing: a gigabyte after sixteen good lines, and a
    // gigabyte that is one line of NUL bytes.
    const fs::path tail = File("tail.txt");
    WriteBytes(tail, Lines(16, "\n"));
    // Growing the file adds zero bytes without writing them, so the gigabyte costs almost no disk.
    fs::resize_file(tail, std::uintmax_t{1} << 30);
    Load(tail);
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(Data(15), Word(15));
    EXPECT_TRUE(view.IsPictureShown(id::kWriteMark));

    const fs::path oneLine = File("one-line.bin");
    WriteBytes(oneLine, "");
    fs::resize_file(oneLine, std::uintmax_t{1} << 30);
    // The first load set word 0 to Word(0); resetting it makes the check that this load left the
    // field alone meaningful.
    view.SetFieldText(words::DataFieldId(0), u"FFFFFFFF");
    Load(oneLine);
    EXPECT_EQ(view.errors, std::vector<std::u16string>{u"File is corrupted"});
    EXPECT_EQ(Data(0), u"FFFFFFFF");
    EXPECT_FALSE(view.IsPictureShown(id::kWriteMark));
}

TEST_F(TransponderFileTest, ChooserCancelledOrFileUnreadableShowsItsMessageAndHidesTheMarks) {
    struct Case {
        std::optional<std::string> chosen;
        std::u16string message;
    };
    const std::vector<Case> cases = {
        {std::nullopt, u"A File has to be selected"},
        {File("missing.txt").string(), u"Can't open File"},
        {directory.Path().string(), u"Can't open File"},
    };
    for (const auto& c : cases) {
        view.errors.clear();
        view.ShowPicture(id::kReadMark, true);
        view.ShowPicture(id::kWriteMark, true);
        chooser.next = c.chosen;
        panel.OnBnClickedLoadDataFromFile();
        EXPECT_EQ(view.errors, std::vector<std::u16string>{c.message});
        EXPECT_FALSE(view.IsPictureShown(id::kReadMark));
        EXPECT_FALSE(view.IsPictureShown(id::kWriteMark));
        // No failed load touched a data field.
        EXPECT_EQ(Data(0), u"FFFFFFFF");
    }
}

TEST_F(TransponderFileTest, SaveReplacesAnExistingFileWholeAndKeepsItsPermissions) {
    WriteBytes(File(), std::string(1000, 'Z'));
    // Mode 0640, which the saved file must keep instead of getting the process's default mode.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    Save(File());

    std::string expected;
    for (int word = 0; word < kWordCount; ++word) {
        expected += "FFFFFFFF\r\r\n";
    }
    EXPECT_EQ(ReadBytes(File()), expected);
    EXPECT_EQ(fs::file_size(File()), 176u);
    EXPECT_EQ(fs::status(File()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only words.txt remains, so the replacement left no temporary file.
    EXPECT_EQ(DirectoryEntries(), std::vector<fs::path>{"words.txt"}) << "no temporary left";
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(TransponderFileTest, SaveThroughALinkReplacesTheLinkedFile) {
    WriteBytes(File("real.txt"), "old");
    // The link's target is relative, so it resolves inside the temporary directory.
    fs::create_symlink("real.txt", File("link.txt"));

    Save(File("link.txt"));

    // The link itself stays a link, and the file it names takes the 176 saved bytes.
    EXPECT_TRUE(fs::is_symlink(File("link.txt")));
    EXPECT_EQ(fs::file_size(File("real.txt")), 176u);
}

TEST_F(TransponderFileTest, SaveCancelledOrImpossibleWritesNothing) {
    chooser.next.reset();
    panel.OnBnClickedWriteDataToFile();
    EXPECT_EQ(view.errors, std::vector<std::u16string>{u"A File has to be selected"});

    view.errors.clear();
    Save(File("no-such-directory") / "words.txt");
    // An unwritable path is reported with the same message as a corrupted file.
    EXPECT_EQ(view.errors, std::vector<std::u16string>{u"File is corrupted"});

    view.errors.clear();
    Save(directory.Path());  // a directory is no file to replace
    EXPECT_EQ(view.errors, std::vector<std::u16string>{u"File is corrupted"});
    // Neither failed save created anything in the directory.
    EXPECT_TRUE(DirectoryEntries().empty());
}

// Runs `save` in a child process prepared by `prepare`, which may drop privileges or limit the
// file size without touching the test process. The child's exit code: 0 saved, 1 not saved,
// 2 preparation failed.
int SaveInChild(const std::function<bool()>& prepare, const std::function<bool()>& save) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The child leaves with _exit, so atexit handlers and stdio buffers copied from the test
        // process are not run or flushed twice.
        if (!prepare()) {
            ::_exit(2);
        }
        ::_exit(save() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // -1 when the child did not exit normally, such as when a signal killed it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(TransponderFileTest, AFailedSaveLeavesTheOldFileAsItWasAndNoTemporary) {
    const std::string old = Lines(16, "\r\r\n");
    // Sixteen words of 8 characters make a 176-byte file, more than the 100-byte limit below.
    const std::vector<std::u16string> words(kWordCount, u"00000000");
    struct Case {
        const char* name;
        std::function<bool()> prepare;
    };
    const fs::path dir = directory.Path();
    const std::vector<Case> cases = {
        {"DirectoryNotWritable",
         [dir] {
             // Root may write anywhere: run as nobody, for whom the directory is read-only.
             return ::chmod(dir.c_str(), 0555) == 0 && (::geteuid() != 0 || ::setuid(65534) == 0);
         }},
        {"WriteFailsHalfway",
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             // 100 bytes, less than the 176 to be written, so the write fails partway; with
             // SIGXFSZ ignored the write fails with an error instead of the signal killing the
             // child.
             const rlimit limit{100, 100};
             return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(File(), old);
        ::chmod(File().c_str(), 0666);
        // Exit code 1: the preparation succeeded and the save reported failure.
        EXPECT_EQ(SaveInChild(c.prepare, [&] { return SaveTransponderFile(File(), words); }), 1);
        ::chmod(dir.c_str(), 0755);
        // The child's chmod changed the real directory, so the parent restores 0755 before
        // checking that the old bytes are unchanged.
        EXPECT_EQ(ReadBytes(File()), old);
        EXPECT_EQ(DirectoryEntries(), std::vector<fs::path>{"words.txt"});
    }
}

}  // namespace
}  // namespace ferrotag::test
