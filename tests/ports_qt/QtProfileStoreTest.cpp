/*
 * Tests the QSettings-backed profile store that the COM settings load and save helpers read and
 * write through sections, keys and integers. A second QSettings object, Raw, opens the same store
 * to write values and whole files that the program itself would not write. It is cleared before
 * each test, because the test main points every test at one shared configuration directory. The
 * cases cover where the file lives, a round trip across store instances, unsigned 32-bit values,
 * defaults for an absent section, out-of-range values and garbage entries, and a port name written
 * by another tool.
 */
#include "app/QtProfileStore.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "link/ComSettingsProfile.h"

namespace ferrotag {
namespace {

constexpr std::string_view kSection = "COM_Settings";

class QtProfileStoreTest : public ::testing::Test {
  protected:
    // Empties the shared store so that no test sees keys left behind by an earlier one.
    QtProfileStoreTest() { Raw().clear(); }

    // The same store as the program sees it, for writing what the program would not.
    static QSettings& Raw() {
        // A function-local static keeps one object for the whole run, opened with the same
        // organisation and application name that the store uses.
        static QSettings raw(QStringLiteral("Vessor_ID"), QCoreApplication::applicationName());
        return raw;
    }
    // Replaces the store's file, as a hand edit would. QSettings sees the new size and reads it.
    static void WriteFile(const QByteArray& content) {
        // Syncing first flushes pending Raw writes, so they cannot later overwrite the
        // hand-written file.
        Raw().sync();
        const QString path = QtProfileStore().FileName();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        Raw().sync();
    }
};

TEST_F(QtProfileStoreTest, LivesUnderTheOrganisationAndTheExecutablesName) {
    // The application name comes from the test executable, so the file is
    // <XDG_CONFIG_HOME>/<organisation>/ports_qt_tests.conf.
    const QString expected = QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
                                 .filePath(QStringLiteral("Vessor_ID/ports_qt_tests.conf"));
    EXPECT_EQ(QtProfileStore().FileName(), expected);
}

TEST_F(QtProfileStoreTest, SettingsSurviveARestart) {
    LineSettings saved;
    saved.BaudRate = 250000;
    saved.ByteSize = 7;
    saved.Parity = kSpaceParity;
    saved.StopBits = kTwoStopBits;
    saved.fOutxCtsFlow = 1;
    saved.fDtrControl = 1;
    saved.fInX = 1;
    {
        // The first store is synced and destroyed before a fresh instance loads the values.
        QtProfileStore store;
        SaveComSettings(store, "ttyUSB0", saved);
        ASSERT_TRUE(store.Sync());
    }
    QtProfileStore store;
    EXPECT_EQ(LoadStoredPortName(store), u"ttyUSB0");
    LineSettings loaded;
    LoadLineSettings(store, loaded);
    EXPECT_EQ(loaded, saved);
}

TEST_F(QtProfileStoreTest, ValuesAboveTheSignedRangeComeBackWhole) {
    {
        QtProfileStore store;
        // The integer interface is signed: -1 written comes back as -1, and the unsigned text
        // 4294967295 stored directly also reads as -1, the same 32 bits.
        store.WriteProfileInt(kSection, "Baudrate", -1);
        ASSERT_TRUE(store.Sync());
    }
    EXPECT_EQ(QtProfileStore().GetProfileInt(kSection, "Baudrate", 0), -1);
    Raw().setValue(QStringLiteral("COM_Settings/Baudrate"), QStringLiteral("4294967295"));
    EXPECT_EQ(QtProfileStore().GetProfileInt(kSection, "Baudrate", 0), -1);
}

TEST_F(QtProfileStoreTest, AbsentSectionGivesTheStartValues) {
    // Only another section exists. BaudRate starts at 1 to show that loading overwrites every
    // member with its start value instead of leaving it alone.
    Raw().setValue(QStringLiteral("Other/Baudrate"), 9600);
    Raw().sync();
    QtProfileStore store;
    LineSettings loaded;
    loaded.BaudRate = 1;
    LoadLineSettings(store, loaded);
    EXPECT_EQ(loaded, LineSettings{});
    EXPECT_EQ(LoadStoredPortName(store), u"");
}

TEST_F(QtProfileStoreTest, StoredValuesAreCut) {
    // A stored value out of range is not taken whole: 6 for fDtrControl loads as 2, and 264 for
    // ByteSize loads as 8.
    Raw().setValue(QStringLiteral("COM_Settings/fDtrControl"), 6);
    Raw().setValue(QStringLiteral("COM_Settings/ByteSize"), 264);
    Raw().sync();
    LineSettings loaded;
    LoadLineSettings(QtProfileStore(), loaded);
    EXPECT_EQ(loaded.fDtrControl, 2u);
    EXPECT_EQ(loaded.ByteSize, 8);
}

TEST_F(QtProfileStoreTest, GarbageReadsAsDefaults) {
    // Each bad entry falls back to its own default: a comma value that QSettings reads as a list,
    // a non-number, a value beyond 32 bits, one below the int range, an empty value, serialised
    // byte-array and variant forms, and a line with no key.
    ASSERT_NO_FATAL_FAILURE(
        WriteFile("[COM_Settings]\n"
                  "COM_Port=a, b\n"
                  "Baudrate=fast\n"
                  "ByteSize=99999999999\n"
                  "Parity=-2147483649\n"
                  "StopBits=\" 2 \"\n"
                  "fBinary=\n"
                  "fOutX=@ByteArray(\\0\\x1)\n"
                  "fInX=@Variant(\\0\\0\\0\\x7f\\0\\0\\0)\n"
                  "\x01\x02\xff junk without a key\n"
                  "fParity=1\n"));
    QtProfileStore store;
    EXPECT_EQ(LoadStoredPortName(store), u"");
    LineSettings loaded;
    LoadLineSettings(store, loaded);
    EXPECT_EQ(loaded.BaudRate, 19200u);
    EXPECT_EQ(loaded.ByteSize, 8);
    EXPECT_EQ(loaded.Parity, 0);
    EXPECT_EQ(loaded.StopBits, 2) << "spaces around a number are no garbage";
    EXPECT_EQ(loaded.fBinary, 1u);
    EXPECT_EQ(loaded.fOutX, 0u);
    EXPECT_EQ(loaded.fInX, 0u);
    EXPECT_EQ(loaded.fParity, 1u) << "good entries after bad ones still count";
}

TEST_F(QtProfileStoreTest, APortStoredByAnotherToolIsFound) {
    // A COM_Port key written directly to the store, not through the save helper, is still read as
    // the stored port.
    Raw().setValue(QStringLiteral("COM_Settings/COM_Port"), QStringLiteral("SIM0"));
    Raw().sync();
    EXPECT_EQ(LoadStoredPortName(QtProfileStore()), u"SIM0");
}

}  // namespace
}  // namespace ferrotag
