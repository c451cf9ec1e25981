#pragma once

#include <QString>
#include <memory>

#include "link/ProfileStore.h"

class QSettings;

namespace ferrotag {

// The per-user store over QSettings: organisation "Vessor_ID", application the application's
// name (the executable's base name unless the program sets another). A section is a group,
// an entry a key in it. Whatever a hand-edited file holds, reads never fail: a value that is
// no 32-bit number reads as the default.
class QtProfileStore final : public ProfileStore {
  public:
    QtProfileStore();
    ~QtProfileStore() override;
    QtProfileStore(const QtProfileStore&) = delete;
    QtProfileStore& operator=(const QtProfileStore&) = delete;

    std::int32_t GetProfileInt(std::string_view section, std::string_view entry,
                               std::int32_t defaultValue) const override;
    std::u16string GetProfileString(std::string_view section,
                                    std::string_view entry) const override;
    bool WriteProfileInt(std::string_view section, std::string_view entry,
                         std::int32_t value) override;
    bool WriteProfileString(std::string_view section, std::string_view entry,
                            std::u16string_view value) override;

    // Writes pending changes out now (they are written on destruction anyway); false when the
    // store could not be written.
    bool Sync();
    QString FileName() const;

  private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace ferrotag
