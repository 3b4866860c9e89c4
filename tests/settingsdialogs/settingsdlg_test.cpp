/*
 * Tests the settings dialog at two levels. The SettingsDialog tests build CSettingsDlg over a
 * CSettings record without running it modally: the constructor fills the controls and accept()
 * writes them back. The SettingsCommand tests go through runSettingsCommand, which also saves the
 * file, undoes the changes on cancel and returns true when the duration display changed. The font,
 * genre and export dialogs opened from it write to the record at once, before the outer OK, which
 * is why cancelling has to restore it. Answers to modal dialogs are queued with whenModal in the
 * order in which the dialogs come to the front.
 */
#include "platform/errortext.h"
#include "settingsdialogs/settingscommand.h"
#include "settingsdialogs/settingsdlg.h"
#include "tests/settingsdialogs/dialogdriver.h"
#include "tests/support/modal.h"

#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

namespace {

// The length is bounded by the array, so a face name that fills it without a NUL is still read
// within the field.
std::string faceOf(const LogFontA& font) {
    return std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
}

bool sameFont(const LogFontA& a, const LogFontA& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Two different faces that are installed, so the font dialog can really select them.
QString installedFace(int n) {
    const QStringList families = QFontDatabase::families();
    // n goes down only for faces that are installed, because && skips n-- for the others. With
    // Sans missing, n = 1 passes over Serif and gives Sans Mono.
    for (const char* face : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"})
        if (families.contains(QString::fromUtf8(face)) && n-- == 0)
            return QString::fromUtf8(face);
    // If the listed faces do not suffice, what is left of n picks from all families; value() gives
    // an empty string past the end.
    return families.value(n);
}

// Where each column's controls are, in record order.
struct ColumnIds {
    int check;
    int position;
    int font;
};
// The IDs follow no regular step, the fourth column using 1041 to 1043 and the fifth 1044, 1051
// and 1045, so they cannot be computed from the column number. The rows must stay in the order of
// printColumns, since the tests index both with the same number.
constexpr ColumnIds kColumnIds[kPrintColumnCount] = {{1024, 1027, 1030}, {1025, 1028, 1031},
                                                     {1026, 1029, 1032}, {1041, 1042, 1043},
                                                     {1044, 1051, 1045}, {1046, 1052, 1047}};

using SettingsDialog = DialogTest;

TEST_F(SettingsDialog, ShowsEveryFieldOfTheRecord) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    settings.startupCatalogPath.assign("/home/eva/Filmy doma/kazety.rlo");
    settings.listMarginTop = 11;
    settings.listMarginLeft = 12;
    settings.listMarginBottom = 13;
    settings.labelMarginTop = 21;
    settings.labelMarginLeft = 22;
    // A negative margin checks that the sign reaches the field.
    settings.labelMarginBottom = -23;
    const int positions[] = {0, 750, 1150, 1205, 1500, 1655};
    for (int i = 0; i < kPrintColumnCount; ++i) {
        settings.printColumns[i].position = positions[i];
        settings.printColumns[i].isPrinted = i % 2 == 0 ? 1 : 0;
    }
    settings.printColumns[2].isPrinted = 7; // any non-zero byte ticks the box
    settings.showHoursMinutes = 1;

    // The dialog is never run here: the record has to be complete before this line, and the
    // controls must be filled when the constructor returns.
    CSettingsDlg dialog(nullptr, &settings);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Nastavení"));
    EXPECT_EQ(textOf(&dialog, 1022), QStringLiteral("/home/eva/Filmy doma/kazety.rlo"));
    EXPECT_EQ(textOf(&dialog, 1037), QStringLiteral("11"));
    EXPECT_EQ(textOf(&dialog, 1038), QStringLiteral("12"));
    EXPECT_EQ(textOf(&dialog, 1039), QStringLiteral("13"));
    EXPECT_EQ(textOf(&dialog, 1033), QStringLiteral("21"));
    EXPECT_EQ(textOf(&dialog, 1034), QStringLiteral("22"));
    EXPECT_EQ(textOf(&dialog, 1035), QStringLiteral("-23"));
    for (int i = 0; i < kPrintColumnCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textOf(&dialog, kColumnIds[i].position), QString::number(positions[i]));
        EXPECT_EQ(isChecked(&dialog, kColumnIds[i].check), i % 2 == 0 || i == 2);
    }
    EXPECT_TRUE(isChecked(&dialog, 1048));
    EXPECT_FALSE(isChecked(&dialog, 1049));

    // Each field says its unit: margins in millimetres, positions in tenths of one.
    QStringList units;
    // Both unit texts end in "mm", so this collects margins and positions together; count() then
    // compares whole strings and keeps "0,1 mm" apart from "mm". The six plain ones are three list
    // and three label margins.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text().endsWith(QStringLiteral("mm")))
            units.append(label->text());
    EXPECT_EQ(units.count(QStringLiteral("mm")), 6);
    EXPECT_EQ(units.count(QStringLiteral("0,1 mm")), kPrintColumnCount);
}

TEST_F(SettingsDialog, OkWritesEveryControlBackInItsUnit) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    CSettingsDlg dialog(nullptr, &settings);
    setTextOf(&dialog, 1022, QString::fromUtf8("/data/Kazety čeština/seznam.rlo"));
    setTextOf(&dialog, 1037, QStringLiteral("5"));                     // list top, mm
    setTextOf(&dialog, 1038, QStringLiteral("6"));                     // list left
    setTextOf(&dialog, 1039, QString());                               // list bottom: empty is 0
    setTextOf(&dialog, 1033, QStringLiteral("7"));                     // label top
    setTextOf(&dialog, 1034, QStringLiteral("8x"));                    // label left: no number is 0
    setTextOf(&dialog, 1035, QStringLiteral("9"));                     // label bottom
    const char* positions[] = {"3", "75", "", "1234", "1600", "1700"}; // tenths, stored as typed
    const int stored[] = {3, 75, 0, 1234, 1600, 1700};
    // Each check box is set explicitly, also to off, so the expected values do not depend on the
    // defaults.
    for (int i = 0; i < kPrintColumnCount; ++i) {
        setTextOf(&dialog, kColumnIds[i].position, QString::fromUtf8(positions[i]));
        setChecked(&dialog, kColumnIds[i].check, i == 1 || i == 4);
    }
    // accept() is what moves the controls into the record.
    dialog.accept();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_STREQ(settings.startupCatalogPath.data(), "/data/Kazety čeština/seznam.rlo"); // a path stays UTF-8
    EXPECT_EQ(settings.listMarginTop, 5);
    EXPECT_EQ(settings.listMarginLeft, 6);
    EXPECT_EQ(settings.listMarginBottom, 0);
    EXPECT_EQ(settings.labelMarginTop, 7);
    // Text that is not a number as a whole counts as 0; the leading 8 of "8x" is not used.
    EXPECT_EQ(settings.labelMarginLeft, 0);
    EXPECT_EQ(settings.labelMarginBottom, 9);
    for (int i = 0; i < kPrintColumnCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(settings.printColumns[i].position, stored[i]);
        EXPECT_EQ(settings.printColumns[i].isPrinted, i == 1 || i == 4 ? 1 : 0);
    }
}

TEST_F(SettingsDialog, RadioButtonsSetTheDurationDisplay) {
    struct Case {
        uint8_t before;
        int click;
        uint8_t after;
    };
    // The third case clicks the choice that is already set, and the last starts from 5, which
    // counts as on but must be written back as 1.
    for (const Case& c : {Case{0, 1048, 1}, Case{1, 1049, 0}, Case{0, 1049, 0}, Case{5, 1048, 1}}) {
        SCOPED_TRACE(c.click);
        CSettings settings(CSettings::FirstRun::DoNotWrite);
        settings.showHoursMinutes = c.before;
        CSettingsDlg dialog(nullptr, &settings);
        click(&dialog, c.click);
        dialog.accept();
        EXPECT_EQ(settings.showHoursMinutes, c.after);
    }
}

TEST_F(SettingsDialog, EachFontButtonEditsItsColumnAtOnce) {
    const QString face = installedFace(1);
    ASSERT_FALSE(face.isEmpty());
    for (int column = 0; column < kPrintColumnCount; ++column) {
        SCOPED_TRACE(column);
        CSettings settings(CSettings::FirstRun::DoNotWrite);
        // The column starts with a face known to be installed, so the test can tell which font the
        // dialog opened on.
        setFaceName(settings.printColumns[column].font, installedFace(0).toUtf8().constData());
        CSettingsDlg dialog(nullptr, &settings);
        QString openedOn;
        whenModal([&](QWidget* d) {
            auto* fonts = qobject_cast<QFontDialog*>(d);
            ASSERT_NE(fonts, nullptr);
            openedOn = fonts->currentFont().family();
            QFont chosen(face);
            chosen.setPointSize(20);
            chosen.setBold(true);
            fonts->setCurrentFont(chosen);
            acceptDialog(d);
        });
        // The click blocks until the font dialog closes, so its handler has to be queued first.
        // The settings dialog is not accepted in this test: the font must be in the record as soon
        // as the font dialog is confirmed.
        click(&dialog, kColumnIds[column].font);

        EXPECT_EQ(openedOn, installedFace(0));
        const LogFontA& font = settings.printColumns[column].font;
        EXPECT_EQ(faceOf(font), face.toStdString());
        // 20 points are 20 * 254 / 72 = 70.6 tenths of a millimetre, rounded to 71 and negated.
        EXPECT_EQ(font.lfHeight, -71); // 20 pt as a character height of 7.1 mm
        EXPECT_EQ(font.lfWeight, kWeightBold);
        EXPECT_EQ(font.lfCharSet, kEastEuropeCharSet);
        // The untouched columns keep the default face, which would show a button wired to the
        // wrong column.
        for (int other = 0; other < kPrintColumnCount; ++other) {
            if (other != column) {
                EXPECT_EQ(faceOf(settings.printColumns[other].font), "Times New Roman") << other;
            }
        }
    }
}

TEST_F(SettingsDialog, FontDialogCancelledLeavesTheColumnFont) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    const LogFontA before = settings.printColumns[0].font;
    CSettingsDlg dialog(nullptr, &settings);
    whenModal([&](QWidget* d) {
        // A different font is set before the rejection, so an unchanged record really comes from
        // cancelling and not from an equal choice.
        qobject_cast<QFontDialog*>(d)->setCurrentFont(QFont(installedFace(1), 30));
        rejectDialog(d);
    });
    click(&dialog, 1030);
    EXPECT_TRUE(sameFont(settings.printColumns[0].font, before));
}

TEST_F(SettingsDialog, LabelFontTakesOnlyTheFace) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    settings.labelFontFace.assign(installedFace(0).toUtf8().constData());
    PrintColumn columns[kPrintColumnCount];
    // A copy of all columns lets the test show that the label font button writes to none of them.
    std::memcpy(columns, settings.printColumns, sizeof columns);
    CSettingsDlg dialog(nullptr, &settings);

    QFont opened;
    whenModal([&](QWidget* d) {
        auto* fonts = qobject_cast<QFontDialog*>(d);
        opened = fonts->currentFont();
        // Size and slant are set on purpose although the record keeps a label face name alone:
        // they must not end up in a print column.
        QFont chosen(installedFace(1), 26);
        chosen.setItalic(true);
        fonts->setCurrentFont(chosen);
        acceptDialog(d);
    });
    click(&dialog, 1036);
    EXPECT_EQ(opened.family(), installedFace(0));
    EXPECT_EQ(QString::fromUtf8(settings.labelFontFace.data()), installedFace(1));
    EXPECT_EQ(std::memcmp(columns, settings.printColumns, sizeof columns), 0);

    whenModal([&](QWidget* d) {
        qobject_cast<QFontDialog*>(d)->setCurrentFont(QFont(installedFace(0), 10));
        rejectDialog(d);
    });
    click(&dialog, 1036);
    // Cancelling keeps the face confirmed in the first round, not the one the dialog was built
    // with.
    EXPECT_EQ(QString::fromUtf8(settings.labelFontFace.data()), installedFace(1));
}

TEST_F(SettingsDialog, BrowseStartsInTheStartupDirectoryAndFillsOnlyTheField) {
    const std::string catalog = dir.file("doma.rlo");
    writeBytes(catalog, {'R', 'A', 'L', 'O', '0', '3', 0, 0, 0, 0, 0});
    TempDir elsewhere;
    // The current directory is moved away from the startup directory, so the check of startedIn
    // can tell which of the two the file dialog uses.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(elsewhere.path())));

    CSettings settings(CSettings::FirstRun::DoNotWrite);
    CSettingsDlg dialog(nullptr, &settings);
    QString startedIn;
    whenModal([&](QWidget* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(files, nullptr);
        startedIn = files->directory().absolutePath();
        files->selectFile(QString::fromStdString(catalog));
        acceptDialog(files);
    });
    click(&dialog, 1023);
    // Leaves the folder of `elsewhere` before that object goes out of scope.
    QDir::setCurrent(QDir::rootPath());

    EXPECT_EQ(startedIn, QString::fromStdString(dir.path()));
    EXPECT_EQ(textOf(&dialog, 1022), QString::fromStdString(catalog));
    EXPECT_TRUE(settings.startupCatalogPath.isEmpty()); // until OK
    dialog.accept();
    EXPECT_EQ(std::string(settings.startupCatalogPath.data()), catalog);
}

using SettingsCommand = DialogTest;

TEST_F(SettingsCommand, OkWithoutChangesWritesTheFileAgainAndRefillsNothing) {
    CSettings settings(CSettings::FirstRun::SaveDefaults);
    const auto bytes = readBytes(iniPath());
    ASSERT_EQ(bytes.size(), 544u);
    // The file is dated back by a year, so a rewrite shows in its time even where the clock or the
    // file system has a coarse resolution.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    std::filesystem::last_write_time(iniPath(), old);

    whenModal(acceptDialog);
    // False means the lists need no refill, since the duration display is as before; the file is
    // written all the same.
    EXPECT_FALSE(runSettingsCommand(nullptr, &settings));

    EXPECT_GT(std::filesystem::last_write_time(iniPath()), old);
    EXPECT_EQ(readBytes(iniPath()), bytes);
}

TEST_F(SettingsCommand, EveryFontDialogConfirmedUnchangedOnTheDefaultsChangesNoByte) {
    CSettings settings(CSettings::FirstRun::SaveDefaults);
    const auto bytes = readBytes(iniPath());
    // The six column fonts and the label font at the end. For each button two handlers are queued:
    // the settings dialog clicks it, then the font dialog is confirmed. One more after the loop
    // confirms the settings dialog itself.
    for (int id : {1030, 1031, 1032, 1043, 1045, 1047, 1036}) {
        // The ID is captured by value, as the handlers run only after the loop is over.
        whenModal([id](QWidget* d) { clickLater(d, id); });
        whenModal(acceptDialog);
    }
    whenModal(acceptDialog);
    EXPECT_FALSE(runSettingsCommand(nullptr, &settings));
    EXPECT_EQ(readBytes(iniPath()), bytes);
}

TEST_F(SettingsCommand, AnotherFamilyForTheDefaultTitleFontKeepsItBoldAndUpright) {
    CSettings settings(CSettings::FirstRun::SaveDefaults);
    PrintColumn before[kPrintColumnCount];
    std::memcpy(before, settings.printColumns, sizeof before);
    whenModal([](QWidget* d) { clickLater(d, 1030); });
    whenModal([](QWidget* d) {
        pickInFontDialog(d, QStringLiteral("DejaVu Sans"));
        acceptDialog(d);
    });
    whenModal(acceptDialog);
    EXPECT_FALSE(runSettingsCommand(nullptr, &settings));

    // A second record built from the file shows what was saved, not what is still in memory.
    CSettings reread(CSettings::FirstRun::DoNotWrite);
    const LogFontA& title = reread.printColumns[0].font;
    EXPECT_EQ(faceOf(title), "DejaVu Sans");
    EXPECT_EQ(title.lfWeight, kWeightBold);
    EXPECT_EQ(title.lfItalic, 0);
    EXPECT_EQ(title.lfHeight, 40);
    EXPECT_EQ(title.lfCharSet, kEastEuropeCharSet);
    // Whole columns are compared from 1 on, so position and print flag are covered along with the
    // font.
    for (int i = 1; i < kPrintColumnCount; ++i)
        EXPECT_EQ(std::memcmp(&reread.printColumns[i], &before[i], sizeof before[i]), 0) << i;
}

TEST_F(SettingsCommand, OkThatCannotWriteTheFileSaysWhyAndKeepsTheChanges) {
    struct Case {
        const char* place;
        bool iniIsAFolder;
        int error;
    };
    // Two ways to make the write fail: the folder of the file does not exist, or a folder already
    // has the name of the file. They give different system errors, and the message must carry the
    // matching text.
    for (const Case& c :
         {Case{"no such folder", false, ENOENT}, Case{"ralo.ini is a folder", true, EISDIR}}) {
        SCOPED_TRACE(c.place);
        TempDir place;
        const std::string folder = c.iniIsAFolder ? place.path() : place.file("nowhere");
        if (c.iniIsAFolder)
            std::filesystem::create_directory(place.file("ralo.ini"));
        // Has to come before the record is built and the command run, as both look for the file in
        // this directory.
        startupDirectory.assign(folder.c_str());
        CSettings settings(CSettings::FirstRun::DoNotWrite);
        QString text, caption;
        whenModal([](QWidget* d) {
            setTextOf(d, 1037, QStringLiteral("27"));
            click(d, 1048);
            clickLater(d, 1056);
        });
        whenModal([](QWidget* d) {
            click(d, 1053);
            acceptDialog(d);
        });
        // Confirms the settings dialog, which is in front again after the export dialog. The save
        // then fails, and the next handler answers the message box.
        whenModal(acceptDialog);
        whenModal([&](QWidget* d) {
            text = messageText(d);
            caption = d->windowTitle();
            acceptDialog(d);
        });
        // The result follows the changed duration display and not the success of the save, because
        // the changes stay in the record.
        EXPECT_TRUE(runSettingsCommand(nullptr, &settings)); // the lists still show the new durations

        EXPECT_EQ(caption, QString::fromUtf8("Nastavení"));
        EXPECT_TRUE(text.contains(QString::fromStdString(folder + "/ralo.ini"))) << text.toStdString();
        EXPECT_TRUE(text.contains(errorText(c.error))) << text.toStdString();
        EXPECT_EQ(settings.listMarginTop, 27);
        EXPECT_EQ(settings.showHoursMinutes, 1);
        EXPECT_EQ(settings.exportFormat.useTabs, 0);
        EXPECT_FALSE(std::filesystem::is_regular_file(folder + "/ralo.ini"));
    }
}

TEST_F(SettingsCommand, SwitchingTheDurationDisplayAsksForARefillAndIsSaved) {
    // The order of the two IDs matters. The first round goes from the default 0 to 1 and saves it;
    // the second reads that 1 from the same file and goes back to 0. In the opposite order 1049
    // would meet a 0 and change nothing, so no refill would be asked for.
    for (int id : {1048, 1049}) {
        SCOPED_TRACE(id);
        CSettings settings(CSettings::FirstRun::SaveDefaults);
        whenModal([id](QWidget* d) {
            click(d, id);
            acceptDialog(d);
        });
        EXPECT_TRUE(runSettingsCommand(nullptr, &settings));
        CSettings reread(CSettings::FirstRun::DoNotWrite);
        EXPECT_EQ(reread.showHoursMinutes, id == 1048 ? 1 : 0);
    }
}

TEST_F(SettingsCommand, CancelUndoesFontGenresAndExportOptions) {
    CSettings settings(CSettings::FirstRun::SaveDefaults);
    // Copies of the parts that the sub-dialogs will change, taken before the command runs, along
    // with the bytes of the file.
    const LogFontA titleFont = settings.printColumns[0].font;
    const QStringList genres = genreNames(settings);
    const ExportFormat format = settings.exportFormat;
    const auto file = readBytes(iniPath());

    // Each sub-dialog confirms, so the record changes while the settings dialog is still open.
    whenModal([](QWidget* d) { clickLater(d, 1030); });
    whenModal([](QWidget* d) {
        qobject_cast<QFontDialog*>(d)->setCurrentFont(QFont(installedFace(1), 24));
        acceptDialog(d);
    });
    whenModal([&](QWidget* d) {
        // 24 points are 84.7 tenths, so -85. The check proves that the record has changed already,
        // without which the comparison after cancelling would show nothing.
        EXPECT_EQ(settings.printColumns[0].font.lfHeight, -85);
        clickLater(d, 1040);
    });
    whenModal([](QWidget* d) { clickLater(d, 1000); });
    whenModal([](QWidget* d) {
        setTextOf(d, 1043, QStringLiteral("Western"));
        acceptDialog(d);
    });
    whenModal(acceptDialog);
    whenModal([&](QWidget* d) {
        // A new genre is stored after the 11 defaults, at position 11.
        EXPECT_EQ(genreNames(settings).value(11), QStringLiteral("Western"));
        clickLater(d, 1056);
    });
    whenModal([](QWidget* d) {
        click(d, 1053);
        setTextOf(d, 1055, QStringLiteral("30"));
        acceptDialog(d);
    });
    whenModal([&](QWidget* d) {
        EXPECT_EQ(settings.exportFormat.useTabs, 0);
        EXPECT_EQ(settings.exportFormat.columnWidths[0], 30);
        // Rejects the outer dialog after all three sub-dialogs were confirmed, so what they wrote
        // has to be taken back.
        rejectDialog(d);
    });
    EXPECT_FALSE(runSettingsCommand(nullptr, &settings));

    EXPECT_TRUE(sameFont(settings.printColumns[0].font, titleFont));
    EXPECT_EQ(genreNames(settings), genres);
    EXPECT_EQ(std::memcmp(&settings.exportFormat, &format, sizeof format), 0);
    // The file must not have been written in between, not even by a confirmed sub-dialog.
    EXPECT_EQ(readBytes(iniPath()), file);
}

TEST_F(SettingsCommand, OkAfterTheSubDialogsSavesTheirChanges) {
    CSettings settings(CSettings::FirstRun::SaveDefaults);
    whenModal([](QWidget* d) { clickLater(d, 1056); });
    whenModal([](QWidget* d) {
        click(d, 1053);
        setTextOf(d, 1061, QStringLiteral("300"));
        acceptDialog(d);
    });
    whenModal([](QWidget* d) {
        // The position is typed after the export dialog has closed; both its changes and this one
        // must reach the file with the same OK.
        setTextOf(d, 1028, QStringLiteral("75"));
        acceptDialog(d);
    });
    EXPECT_FALSE(runSettingsCommand(nullptr, &settings));

    CSettings reread(CSettings::FirstRun::DoNotWrite);
    EXPECT_EQ(reread.exportFormat.useTabs, 0);
    // 300 typed as a width comes back as 44, the remainder of 300 divided by 256.
    EXPECT_EQ(reread.exportFormat.columnWidths[1], 44);
    EXPECT_EQ(reread.printColumns[1].position, 75);
}

} // namespace
