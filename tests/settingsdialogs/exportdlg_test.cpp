#include "settingsdialogs/exportdlg.h"
#include "tests/settingsdialogs/dialogdriver.h"
#include "tests/support/modal.h"

#include <QLineEdit>
#include <cstring>

namespace {

// The width edits in record order: title, genre, length, cassette, start, end.
constexpr int kWidthIds[6] = {1055, 1061, 1057, 1058, 1059, 1060};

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
    CExportDlg dialog(nullptr, &format);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export..."));
    EXPECT_TRUE(isChecked(&dialog, 1052));
    EXPECT_FALSE(isChecked(&dialog, 1053));
    const char* shown[] = {"48", "16", "10", "24", "12", "12"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(textOf(&dialog, kWidthIds[i]), QString::fromUtf8(shown[i])) << kWidthIds[i];
    EXPECT_FALSE(widthsEnabled(&dialog));

    click(&dialog, 1053);
    EXPECT_TRUE(widthsEnabled(&dialog));
    click(&dialog, 1052);
    EXPECT_FALSE(widthsEnabled(&dialog));

    ExportFormat spaces{0, {1, 2, 3, 4, 5, 255}};
    CExportDlg other(nullptr, &spaces);
    EXPECT_TRUE(isChecked(&other, 1053));
    EXPECT_TRUE(widthsEnabled(&other));
    EXPECT_EQ(textOf(&other, 1060), QStringLiteral("255"));
}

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
    CExportDlg dialog(nullptr, &format);
    click(&dialog, 1053);
    const char* typed[] = {"300", "256", "", "24", "1", "12"};
    for (int i = 0; i < 6; ++i)
        setTextOf(&dialog, kWidthIds[i], QString::fromUtf8(typed[i]));
    dialog.accept();
    const ExportFormat expected{0, {44, 0, 0, 24, 1, 12}};
    EXPECT_EQ(std::memcmp(&format, &expected, sizeof format), 0);
}

TEST_F(ExportDialog, WidthsTypedBeforeSwitchingToTabsAreKept) {
    ExportFormat format{0, {48, 16, 10, 24, 12, 12}};
    CExportDlg dialog(nullptr, &format);
    setTextOf(&dialog, 1055, QStringLiteral("40"));
    setTextOf(&dialog, 1060, QStringLiteral("9"));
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
        ExportFormat seenInside{};
        whenModal([&](QWidget* d) {
            click(d, 1053);
            setTextOf(d, 1057, QStringLiteral("33"));
            seenInside = settings.exportFormat; // the dialog edits a copy
            confirm ? acceptDialog(d) : rejectDialog(d);
        });
        EXPECT_EQ(editExportFormat(nullptr, &settings), confirm);
        EXPECT_EQ(std::memcmp(&seenInside, &before, sizeof before), 0);
        const ExportFormat expected = confirm ? ExportFormat{0, {48, 16, 33, 24, 12, 12}} : before;
        EXPECT_EQ(std::memcmp(&settings.exportFormat, &expected, sizeof expected), 0);
    }
}

} // namespace
