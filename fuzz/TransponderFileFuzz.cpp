// The transponder data file loader on arbitrary file contents, checked against a plain model of
// its rules, and the "Load Data from File" handler on top of it: no field ever takes a text it
// refuses, and the outcome is reported as the handler says.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "app/ControlIds.h"
#include "label/MaskedField.h"
#include "link/AnsiCodePage.h"
#include "link/SerialLink.h"
#include "support/FakeDialogView.h"
#include "words/TransponderFile.h"
#include "words/WordPanel.h"

using namespace ferrotag;
using fuzz::Require;

namespace {

// The file lives in memory only; its /proc path opens like any regular file.
class MemoryFile {
  public:
    // The descriptor names an anonymous in-memory file; a negative result fails the run before any
    // path is built from it.
    explicit MemoryFile(std::string_view bytes) : fd_(::memfd_create("transponder", 0)) {
        Require(fd_ >= 0, "memfd_create");
        // The whole input must go in with one write call, so a short write fails the run instead
        // of leaving the loader a truncated file.
        Require(::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
                "write to the memory file");
    }
    // Closing ends the file, so Path() is only usable while this object lives.
    ~MemoryFile() { ::close(fd_); }
    // A copy would close the same descriptor twice.
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  private:
    int fd_;
};

// Hands the handler the memory file's path for every request and reports a choice made, whatever
// the flag asks.
class FixedChooser : public TransponderFileChooser {
  public:
    explicit FixedChooser(std::string path) : path_(std::move(path)) {}
    bool ChooseTransponderFile(bool, std::string& path) override {
        path = path_;
        return true;
    }

  private:
    std::string path_;
};

// The model of the loader's rules: split at '\n', at most kTransponderLineCount lines; an
// over-long line (length counted before trimming, '\r' included) is an empty optional that still
// takes its place; otherwise trailing white space goes and the bytes are converted. Example: "AB
// \r\n\nC" gives "AB", "", "C"; "AB\n" gives one line, since a final newline leaves nothing to
// split; empty input gives none.
std::vector<std::optional<std::u16string>> ModelLines(std::string_view bytes) {
    std::vector<std::optional<std::u16string>> lines;
    // Bytes after the last counted line are ignored.
    while (!bytes.empty() && lines.size() < kTransponderLineCount) {
        const auto end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (line.size() > kMaxTransponderLineBytes) {
            lines.emplace_back();
        } else {
            const auto last = line.find_last_not_of(" \t\r\n\v\f");
            // An all-white line becomes an empty text, not a refused one.
            line = last == std::string_view::npos ? line.substr(0, 0) : line.substr(0, last + 1);
            lines.emplace_back(AnsiBytesToText(line));
        }
        if (end == std::string_view::npos) {
            break;
        }
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const MemoryFile file(bytes);

    // Any contents of a regular file must load.
    const auto loaded = LoadTransponderFile(file.Path());
    Require(loaded.has_value(), "a regular file loads");
    Require(loaded->lines == ModelLines(bytes), "lines as the rules give them");

    SerialLink link(nullptr, {});
    test::FakeDialogView view;
    FixedChooser chooser(file.Path());
    WordPanelState state;
    WordPanel panel(link, view, chooser, state);
    // The fields' texts before the click, to check that a refused line leaves its field unchanged.
    std::vector<std::u16string> before;
    for (int word = 0; word < 16; ++word) {
        before.push_back(view.FieldText(id::kWordData0 + word));
    }
    panel.OnBnClickedLoadDataFromFile();

    for (int word = 0; word < 16; ++word) {
        const std::u16string shown = view.FieldText(id::kWordData0 + word);
        const auto index = static_cast<std::size_t>(word);
        std::u16string expected = before[index];
        // A refused or missing line keeps the old text; a present one is put through a fresh
        // word-data field, whose accepted, normalised text is what the view must show.
        if (index < loaded->lines.size() && loaded->lines[index]) {
            MaskedField field = MaskedField::WordDataField();
            if (field.SetText(*loaded->lines[index])) {
                expected = field.Text();
            }
        }
        Require(shown == expected, "a field takes its line when it fits, else stays as it was");
    }
    // The model caps the count, so a complete file has exactly that many lines: no error and the
    // tick shown; anything shorter gives one error and no tick.
    const bool complete = loaded->lines.size() == kTransponderLineCount;
    Require(view.errors.size() == (complete ? 0u : 1u), "an incomplete file is reported once");
    Require(view.IsPictureShown(id::kWriteMark) == complete, "the tick shows a complete load");
    return 0;
}
