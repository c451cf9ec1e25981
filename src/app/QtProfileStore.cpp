/*
 * Per-user settings kept in one QSettings object, native format, user scope, organisation
 * "Vessor_ID" and the application's name. Each section and entry pair becomes the key
 * "section/entry". Integer reads take the text of any value in either signed or unsigned 32-bit
 * range and fall back to the default otherwise; string reads give an empty text for lists and
 * values that convert to no text. Writes go to QSettings, report only whether the store is
 * writable, and reach the file on Sync() or at destruction.
 */
#include "app/QtProfileStore.h"

#include <QCoreApplication>
#include <QSettings>
#include <QVariant>
#include <limits>

namespace ferrotag {
namespace {

// The '/' makes the section a QSettings group: ("COM_Settings", "COM_Port") gives
// "COM_Settings/COM_Port".
QString Key(std::string_view section, std::string_view entry) {
    return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) + u'/' +
           QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
}

}  // namespace

QtProfileStore::QtProfileStore()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Vessor_ID"),
                                            QCoreApplication::applicationName())) {}

QtProfileStore::~QtProfileStore() = default;

std::int32_t QtProfileStore::GetProfileInt(std::string_view section, std::string_view entry,
                                           std::int32_t defaultValue) const {
    const QVariant value = settings_->value(Key(section, entry));
    // An invalid value means the key is absent.
    if (!value.isValid()) {
        return defaultValue;
    }
    // Text files hold numbers as text; a 32-bit value may have been written signed or unsigned.
    bool ok = false;
    // Spaces around the digits are allowed: " 42 " reads as 42, "4x" as the default.
    const qlonglong number = value.toString().trimmed().toLongLong(&ok);
    // The accepted range is -2147483648 through 4294967295.
    if (!ok || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::uint32_t>::max()) {
        return defaultValue;
    }
    // Through the unsigned type, 4294967295 wraps to -1, so both writings of one bit pattern read
    // the same.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
}

std::u16string QtProfileStore::GetProfileString(std::string_view section,
                                                std::string_view entry) const {
    const QVariant value = settings_->value(Key(section, entry));
    // A text file keeps no kinds: a number reads as its digits. A list (a hand-written "a, b")
    // or anything else that is no single text reads as no text.
    if (value.typeId() == QMetaType::QStringList || !value.canConvert<QString>()) {
        return {};
    }
    return value.toString().toStdU16String();
}

bool QtProfileStore::WriteProfileInt(std::string_view section, std::string_view entry,
                                     std::int32_t value) {
    // The value is cached; the result says nothing of whether it has reached the file.
    settings_->setValue(Key(section, entry), value);
    return settings_->isWritable();
}

bool QtProfileStore::WriteProfileString(std::string_view section, std::string_view entry,
                                        std::u16string_view value) {
    settings_->setValue(Key(section, entry),
                        QString::fromUtf16(value.data(), static_cast<qsizetype>(value.size())));
    return settings_->isWritable();
}

bool QtProfileStore::Sync() {
    settings_->sync();
    // Status after flushing, so a failed write of earlier values shows here.
    return settings_->status() == QSettings::NoError;
}

QString QtProfileStore::FileName() const {
    return settings_->fileName();
}

}  // namespace ferrotag
