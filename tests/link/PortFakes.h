/*
 * Test doubles for the port selection logic. A box keeps its entries, selection and error texts in
 * public fields. A port source returns a fixed list or nothing, and an opener creates fake ports
 * by name with chosen behaviour. Tests set up the opener and the source, run the logic, and then
 * read the recorded entries, errors and opened names.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "link/Port.h"
#include "link/PortBoxView.h"
#include "link/PortSource.h"

namespace ferrotag::test {

// A port box that records what the logic did with it.
class FakePortBox final : public PortBoxView {
  public:
    void ClearEntries() override {
        entries.clear();
        selected = -1;
    }
    // index must lie in 0..Count(). An insert at or before the selected entry moves the selection
    // along by one, so it still marks the same text: with 2 selected, an insert at 1 makes it 3.
    void InsertEntry(int index, std::u16string_view text) override {
        entries.insert(entries.begin() + index, std::u16string(text));
        if (selected >= index) {
            ++selected;
        }
    }
    int Count() const override { return static_cast<int>(entries.size()); }
    std::u16string EntryText(int index) const override { return entries.at(index); }
    int Selected() const override { return selected; }
    void Select(int index) override { selected = index; }
    void ShowError(std::u16string_view text) override { errors.emplace_back(text); }

    // What the user does: picks the entry with this text.
    void Pick(std::u16string_view text) {
        for (int i = 0; i < Count(); ++i) {
            if (entries[i] == text) {
                selected = i;
                return;
            }
        }
        // A text that no entry holds leaves nothing selected.
        selected = -1;
    }
    // Empty text means nothing is selected.
    std::u16string SelectedText() const { return selected >= 0 ? entries.at(selected) : u""; }

    std::vector<std::u16string> entries;
    int selected = -1;
    std::vector<std::u16string> errors;
};

// A port source listing fixed names; nothing when `names` is unset.
class FixedPortSource final : public PortSource {
  public:
    FixedPortSource() = default;
    explicit FixedPortSource(std::vector<std::string> list) : names(std::move(list)) {}
    // An unset names means the listing failed. An empty list means there are no ports.
    std::optional<std::vector<std::string>> ListPorts() const override { return names; }

    std::optional<std::vector<std::string>> names;
};

// A port that takes every setting unless told otherwise and can refuse to close.
class FakePort final : public Port {
  public:
    struct Behaviour {
        bool acceptSettings = true;
        bool closeSucceeds = true;
    };
    explicit FakePort(Behaviour b) : behaviour_(b) {}

    bool Purge() override { return true; }
    bool SetState(const LineSettings& settings) override {
        if (!behaviour_.acceptSettings) {
            return false;
        }
        state_ = settings;
        return true;
    }
    bool GetState(LineSettings& settings) override {
        settings = state_;
        return true;
    }
    int BytesWaiting() override { return 0; }
    // Reports HungUp at once, so nothing waiting for data blocks on a fake port. Reads fail and
    // writes return 0.
    Readiness WaitReadable(std::chrono::milliseconds) override { return Readiness::HungUp; }
    bool ReadByte(std::uint8_t&) override { return false; }
    int WriteByte(std::uint8_t) override { return 0; }
    void ClearError() override {}
    bool Close() override { return behaviour_.closeSucceeds; }

  private:
    Behaviour behaviour_;
    // Holds whatever SetState last accepted. GetState hands it back, which lets tests read the
    // settings in force.
    LineSettings state_;
};

// Opens fake ports by name and remembers every attempt; names it does not know are missing.
class FakePortOpener {
  public:
    // Adding a name again replaces its behaviour.
    void Add(std::string name, FakePort::Behaviour behaviour = {}) {
        known_[std::move(name)] = behaviour;
    }
    // The opener captures this, so the FakePortOpener must outlive it. Each call records the name
    // before the lookup, so failed opens also show in opened.
    PortOpener Opener() {
        return [this](std::string_view name) -> std::unique_ptr<Port> {
            opened.emplace_back(name);
            const auto it = known_.find(std::string(name));
            if (it == known_.end()) {
                return nullptr;
            }
            return std::make_unique<FakePort>(it->second);
        };
    }

    std::vector<std::string> opened;

  private:
    std::map<std::string, FakePort::Behaviour> known_;
};

}  // namespace ferrotag::test
