/*
 * Tests the export options dialog and where its choices end up. The dialog is built directly on an
 * ExportFormat and an ExportEncoding to check what it shows and what accept writes back, or opened
 * through editExportFormat and the settings command to check what OK and Cancel keep. The two
 * choices are stored apart: the format is part of the settings record, the encoding is a QSettings
 * value. In the ids used throughout, 1052 and 1053 select tabs or spaces, and 1062 and 1063 select
 * Windows-1250 or UTF-8.
 */
#include "settingsdialogs/exportdlg.h"
#include "tests/settingsdialogs/dialogdriver.h"
#include "tests/support/modal.h"

#include "settingsdialogs/settingscommand.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <cstring>

namespace {

// The width edits in record order: title, genre, length, cassette, start, end.
constexpr int kWidthIds[6] = {1055, 1061, 1057, 1058, 1059, 1060};

// Reports whether the six width fields are enabled and fails the test if they disagree. With only
// some enabled, both flags end up false, so the expectation fails and false is returned.
bool widthsEnabled(QWidget* dialog) {
    bool all = true, none = true;
    for (int id : kWidthIds) {
        const bool enabled = findControl<QLineEdit>(dialog, id)->isEnabled();
        all = all && enabled;
        none = none && !enabled;
    }
    EXPECT_TRUE(all || none) << "the widths are greyed together";
    return all;
}

using ExportDialog = DialogTest;

TEST_F(ExportDialog, OpensOnTheRecordWithWidthsGreyedUnderTabs) {
    ExportFormat format; // the defaults: tabs, 48 16 10 24 12 12
    ExportEncoding encoding = ExportEncoding::Cp1250;
    CExportDlg dialog(nullptr, &format, &encoding);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export..."));
    EXPECT_TRUE(isChecked(&dialog, 1052));
    EXPECT_FALSE(isChecked(&dialog, 1053));
    const char* shown[] = {"48", "16", "10", "24", "12", "12"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(textOf(&dialog, kWidthIds[i]), QString::fromUtf8(shown[i])) << kWidthIds[i];
    EXPECT_FALSE(widthsEnabled(&dialog));
    EXPECT_TRUE(isChecked(&dialog, 1062));
    EXPECT_FALSE(isChecked(&dialog, 1063));

    click(&dialog, 1053);
    EXPECT_TRUE(widthsEnabled(&dialog));
    click(&dialog, 1052);
    EXPECT_FALSE(widthsEnabled(&dialog));

    // The first member is 0 for columns padded with spaces and 1 for tabs. The widths count only
    // with 0, so the fields start enabled here.
    ExportFormat spaces{0, {1, 2, 3, 4, 5, 255}};
    ExportEncoding utf8 = ExportEncoding::Utf8;
    CExportDlg other(nullptr, &spaces, &utf8);
    EXPECT_TRUE(isChecked(&other, 1053));
    EXPECT_TRUE(isChecked(&other, 1063));
    EXPECT_FALSE(isChecked(&other, 1062));
    EXPECT_TRUE(widthsEnabled(&other));
    EXPECT_EQ(textOf(&other, 1060), QStringLiteral("255"));
}

// A width is stored in one byte, so 300 becomes 300 - 256 = 44 and 256 becomes 0. Text that is no
// number gives 0, and so does one too large to read: 99999999999 modulo 256 would be 255, but 0 is
// expected.
TEST_F(ExportDialog, TypedWidthsAreStoredModulo256) {
    struct Case {
        const char* typed;
        uint8_t stored;
    };
    for (const Case& c : {Case{"300", 44}, Case{"256", 0}, Case{"255", 255}, Case{"", 0}, Case{"0", 0},
                          Case{"7", 7}, Case{"1x", 0}, Case{"99999999999", 0}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(widthFromText(QString::fromUtf8(c.typed)), c.stored);
    }

    ExportFormat format;
    ExportEncoding encoding = ExportEncoding::Cp1250;
    CExportDlg dialog(nullptr, &format, &encoding);
    click(&dialog, 1053);
    const char* typed[] = {"300", "256", "", "24", "1", "12"};
    // setText bypasses the validation that keystrokes go through, which is how 300 and 256 get
    // into the fields at all.
    for (int i = 0; i < 6; ++i)
        setTextOf(&dialog, kWidthIds[i], QString::fromUtf8(typed[i]));
    dialog.accept();
    const ExportFormat expected{0, {44, 0, 0, 24, 1, 12}};
    // The record is seven single bytes, the separator choice and six widths, with no padding
    // between them, so memcmp compares all of it.
    EXPECT_EQ(std::memcmp(&format, &expected, sizeof format), 0);
}

TEST_F(ExportDialog, WidthsTypedBeforeSwitchingToTabsAreKept) {
    ExportFormat format{0, {48, 16, 10, 24, 12, 12}};
    ExportEncoding encoding = ExportEncoding::Cp1250;
    CExportDlg dialog(nullptr, &format, &encoding);
    setTextOf(&dialog, 1055, QStringLiteral("40"));
    setTextOf(&dialog, 1060, QStringLiteral("9"));
    // Switching to tabs greys the fields but leaves their text alone, and accept reads them even
    // while greyed. The result therefore has 1 in front and still carries the typed 40 and 9.
    click(&dialog, 1052);
    EXPECT_EQ(textOf(&dialog, 1055), QStringLiteral("40"));
    dialog.accept();
    const ExportFormat expected{1, {40, 16, 10, 24, 12, 9}};
    EXPECT_EQ(std::memcmp(&format, &expected, sizeof format), 0);
}

TEST_F(ExportDialog, OnlyOkCopiesIntoTheSettings) {
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        CSettings settings(CSettings::FirstRun::DoNotWrite);
        const ExportFormat before = settings.exportFormat;
        ExportEncoding encoding = ExportEncoding::Cp1250;
        ExportFormat seenInside{};
        // Starts as the value that is not expected, so the check for Cp1250 below also proves that
        // the answer ran and copied the encoding.
        ExportEncoding encodingInside = ExportEncoding::Utf8;
        whenModal([&](QWidget* d) {
            click(d, 1053);
            click(d, 1063);
            setTextOf(d, 1057, QStringLiteral("33"));
            seenInside = settings.exportFormat; // the dialog edits copies
            encodingInside = encoding;
            confirm ? acceptDialog(d) : rejectDialog(d);
        });
        EXPECT_EQ(editExportFormat(nullptr, &settings, &encoding), confirm);
        EXPECT_EQ(std::memcmp(&seenInside, &before, sizeof before), 0);
        EXPECT_EQ(encodingInside, ExportEncoding::Cp1250);
        EXPECT_EQ(encoding, confirm ? ExportEncoding::Utf8 : ExportEncoding::Cp1250);
        // 1057 is the third width, so 33 replaces the default 10 and the others keep their
        // defaults. After Cancel the record must equal the copy taken before.
        const ExportFormat expected = confirm ? ExportFormat{0, {48, 16, 33, 24, 12, 12}} : before;
        EXPECT_EQ(std::memcmp(&settings.exportFormat, &expected, sizeof expected), 0);
    }
}

// The encoding lives in the user's config (QSettings), not in ralo.ini; settings OK keeps it, Cancel
// throws it away with the rest of the export options.
class ExportEncodingChoice : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // A QSettings built without arguments finds its file through these two names, so they must
        // be set before the first use. The key is then removed so that no value from an earlier
        // test is read.
        QCoreApplication::setOrganizationName(QStringLiteral("Ralo"));
        QCoreApplication::setApplicationName(QStringLiteral("ralo3"));
        QSettings().remove(QLatin1String(kExportEncodingKey));
    }
    void TearDown() override {
        QSettings().remove(QLatin1String(kExportEncodingKey));
        DialogTest::TearDown();
    }
    static QString stored() { return QSettings().value(QLatin1String(kExportEncodingKey)).toString(); }
    // Runs the settings command: opens the export options, ticks `radio`, confirms them, and ends the
    // settings dialog with OK or Cancel. Returns which encoding the export options opened on.
    int choose(CSettings& settings, int radio, bool settingsOk) {
        int openedOn = 0;
        // The first answer clicks 1056 as a later step, because that button opens the export
        // options and the second answer has to reach them. The third then ends the settings
        // dialog, which is on top again.
        whenModal([](QWidget* d) { clickLater(d, 1056); });
        whenModal([&openedOn, radio](QWidget* d) {
            // Read before the click below changes it. 0 means that neither encoding was ticked.
            openedOn = isChecked(d, 1063) ? 1063 : isChecked(d, 1062) ? 1062 : 0;
            click(d, radio);
            acceptDialog(d);
        });
        whenModal(settingsOk ? acceptDialog : rejectDialog);
        runSettingsCommand(nullptr, &settings);
        return openedOn;
    }
};

TEST_F(ExportEncodingChoice, IsStoredAndComesBack) {
    // The expected file name is built from this variable, so the test needs it to be set. If it
    // were not, Qt would fall back to .config in the home folder.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(config.isEmpty());
    EXPECT_EQ(QSettings().fileName(), config + QStringLiteral("/Ralo/ralo3.conf"));
    CSettings settings(CSettings::FirstRun::SaveDefaults);
    const auto ini = readBytes(iniPath());
    EXPECT_EQ(loadExportEncoding(), ExportEncoding::Cp1250); // nothing stored yet

    EXPECT_EQ(choose(settings, 1063, true), 1062);
    EXPECT_EQ(stored(), QStringLiteral("utf8"));
    EXPECT_EQ(loadExportEncoding(), ExportEncoding::Utf8);
    EXPECT_EQ(readBytes(iniPath()), ini); // the 7-byte record is not where it lives

    // The export options are confirmed but the settings dialog is cancelled, so utf8 stays stored.
    // The next call opens on 1063 again, which shows that the cancelled choice was not kept in
    // memory either.
    EXPECT_EQ(choose(settings, 1062, false), 1063);
    EXPECT_EQ(stored(), QStringLiteral("utf8"));

    EXPECT_EQ(choose(settings, 1062, true), 1063);
    EXPECT_EQ(stored(), QStringLiteral("cp1250"));
    EXPECT_EQ(choose(settings, 1062, true), 1062);
}

TEST_F(ExportEncodingChoice, AnythingButUtf8ReadsAsWindows1250) {
    struct Case {
        const char* value;
        ExportEncoding read;
    };
    // Only the exact text utf8 selects UTF-8. A different spelling such as UTF-8, an empty value
    // or an unknown name falls back to Windows-1250.
    for (const Case& c : {Case{"utf8", ExportEncoding::Utf8}, Case{"cp1250", ExportEncoding::Cp1250},
                          Case{"UTF-8", ExportEncoding::Cp1250}, Case{"", ExportEncoding::Cp1250},
                          Case{"latin2", ExportEncoding::Cp1250}}) {
        SCOPED_TRACE(c.value);
        QSettings().setValue(QLatin1String(kExportEncodingKey), QString::fromUtf8(c.value));
        EXPECT_EQ(loadExportEncoding(), c.read);
    }
}

} // namespace

// A width field takes what a byte holds: digits, at most 255; what would wrap cannot be typed.
TEST_F(ExportDialog, WidthFieldsTakeZeroTo255Only) {
    ExportFormat format{0, {48, 16, 10, 24, 12, 12}};
    ExportEncoding encoding = ExportEncoding::Cp1250;
    CExportDlg dialog(nullptr, &format, &encoding);
    // Shown because the field needs focus and real key events here, not setText.
    dialog.show();
    auto* title = findControl<QLineEdit>(&dialog, 1055);
    ASSERT_NE(title, nullptr);
    // Each keystroke is judged by the text it would produce. For 300 the field takes 3 and 30 and
    // refuses the last 0, since 300 is above 255. In -5 and 1x2 the characters that are no digits
    // are dropped and the rest is kept.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"300", "30"}, {"255", "255"}, {"256", "25"}, {"0", "0"}, {"-5", "5"}, {"1x2", "12"}};
    for (const auto& c : cases) {
        title->setFocus();
        title->selectAll();
        QTest::keyClick(title, Qt::Key_Backspace);
        QTest::keyClicks(title, QString::fromLatin1(c.typed));
        EXPECT_EQ(title->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    dialog.accept();
    // The last case left 12 in the title field, and accept stores that.
    EXPECT_EQ(format.columnWidths[0], 12);
}
