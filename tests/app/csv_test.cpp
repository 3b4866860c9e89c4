// Export CSV, Import CSV and Přehled in the window.
#include "app/csvdialogs.h"
#include "app/overviewdlg.h"
#include "cassettes/cataloghistory.h"
#include "output/csvexport.h"
#include "output/stats.h"
#include "platform/controlid.h"
#include "platform/errortext.h"
#include "tests/app/accessibility.h"
#include "tests/app/appfixture.h"
#include "tests/model/catalogbytes.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// The ids by which frame->action() finds the commands of this file, so a test triggers the command
// itself and not a function behind it.
constexpr int kExportCsv = 40040;
constexpr int kImportCsv = 40041;
constexpr int kOverview = 40042;
constexpr int kUndo = 40033;
constexpr int kRedo = 40034;

// Two cassettes with three films; times are in seconds and cassette lengths in minutes. Film 2 of
// cassette 1 is long play (the 0 before its genre) and takes half its running time of tape.
// Cassette 2 holds 7200 s, or 120 minutes, on 60 minutes of tape, so it counts as overfull.
CatalogBytes shelf() {
    CatalogBytes b;
    b.magic().i32(2);
    // The last number tells how many film records follow and must agree with the film() calls. The
    // label is split after \xe1 because a hex escape takes every hex digit that follows, and the d
    // of "dky" is one.
    b.cassette(1,
               "Poh\xe1"
               "dky",
               240, 2);
    // The semicolon and the quotes in the second title force the CSV writer and reader to quote
    // and unquote it when the catalogue's own export is imported again.
    b.film("Zorro", 0, 5400, 1, "dobrodru\x9en\xfd").film("Alenka; \"druh\xe1\"", 5400, 9000, 0, "");
    b.cassette(2, "", 60, 1).film("Zorro", 0, 7200, 1, "dobrodru\x9en\xfd");
    return b;
}

// Turns the whole catalogue into the bytes it would be saved as, in memory, so that one string
// comparison shows whether anything in it changed.
std::string binaryForm(const CCatalog& catalog) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buffer, &size);
    catalog.writeBinary(f);
    // The stream must be closed before buffer and size are read: open_memstream sets them only on
    // a flush or close. The buffer then belongs to the caller, hence the free() after the copy.
    std::fclose(f);
    std::string out(buffer, size);
    std::free(buffer);
    return out;
}

// The file's bytes as they are, with no decoding, so that the encoding of an export can be
// compared too.
std::string text(const std::string& path) {
    const std::vector<unsigned char> b = readBytes(path);
    return std::string(b.begin(), b.end());
}

// Starts every test with the catalogue of shelf() open and unmodified; the expected counts below
// build on its 2 cassettes and 3 films.
class CsvWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        start({writeFile("police.rlo", shelf().bytes)});
    }
    // Import CSV on a file of these bytes; preview answers the preview dialog.
    void importFile(const std::string& bytes, const std::function<void(QWidget*)>& preview) {
        // Copied by begin and end, not as a C string, so a zero byte in the content reaches the
        // file.
        const std::string path =
            writeFile("import.csv", std::vector<unsigned char>(bytes.begin(), bytes.end()));
        // Both answers have to be queued before the trigger, which returns only once the dialogs
        // are closed. They are used in the order in which the dialogs open: the file dialog, then
        // the preview or an error box.
        answerFileDialog(path);
        whenModal(preview);
        frame->action(kImportCsv)->trigger();
        // Zero proves that both dialogs really came up; an answer never used would otherwise go
        // unnoticed along with its checks.
        EXPECT_EQ(pendingModalAnswers(), 0);
    }
};

TEST_F(CsvWindowTest, ExportWritesTheChosenFormAndRemembersIt) {
    const std::string path = dir.file("police.csv");
    bool proposed = false;
    // First answer of two: the options dialog opens before the file dialog. Its index 1 and radio
    // button 1203 stand for the ',' and Cp1250 expected below.
    whenModal([](QWidget* dialog) {
        ASSERT_NE(qobject_cast<CsvExportDlg*>(dialog), nullptr);
        EXPECT_TRUE(unnamedControls(dialog).isEmpty())
            << unnamedControls(dialog).join(QLatin1Char('\n')).toStdString();
        // ';' and UTF-8 the first time.
        EXPECT_EQ(findControl<QComboBox>(dialog, 1201)->currentIndex(), 0);
        EXPECT_TRUE(findControl<QRadioButton>(dialog, 1202)->isChecked());
        findControl<QComboBox>(dialog, 1201)->setCurrentIndex(1);
        findControl<QRadioButton>(dialog, 1203)->setChecked(true);
        clickControl(dialog, 1);
    });
    whenModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        // The catalogue's name with .csv, in its folder.
        proposed = files->selectedFiles().value(0) == QString::fromUtf8(path.c_str());
        files->selectFile(QString::fromUtf8(path.c_str()));
        // accept() is protected in QFileDialog but public in QDialog, so the call goes through the
        // base class and still reaches the override.
        later([files] { static_cast<QDialog*>(files)->accept(); });
    });
    frame->action(kExportCsv)->trigger();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_TRUE(proposed);
    EXPECT_EQ(text(path), csvText(frame->catalogue(), {',', CsvEncoding::Cp1250}));
    // The header begins with "Číslo": Č is C8 and í is ED in code page 1250, while UTF-8 would
    // begin with C4 8C. This checks the encoding without relying on csvText().
    EXPECT_EQ(text(path).substr(0, 5), "\xC8\xEDslo");

    // The next export starts from that choice; Zrušit writes nothing.
    whenModal([](QWidget* dialog) {
        EXPECT_EQ(findControl<QComboBox>(dialog, 1201)->currentIndex(), 1);
        EXPECT_TRUE(findControl<QRadioButton>(dialog, 1203)->isChecked());
        clickControl(dialog, 2);
    });
    // The first export's file has to go, or the last check could not tell whether the cancelled
    // export wrote one.
    std::remove(path.c_str());
    frame->action(kExportCsv)->trigger();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_FALSE(fileExists(path));
}

// A CSV that cannot be written is reported with its name and the system's reason.
TEST_F(CsvWindowTest, AnExportThatCannotBeWrittenSaysWhy) {
    // The folder chosen in the dialog is gone by the time the file is written.
    const std::string folder = dir.file("zmizi");
    // The folder must exist while the file dialog is answered; the callback given to
    // answerFileDialog() then removes it, so opening the file for writing fails with ENOENT.
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/police.csv";
    whenModal([](QWidget* dialog) { clickControl(dialog, 1); });
    answerFileDialog(path, [folder] { std::filesystem::remove_all(folder); });
    QString report;
    whenModal([&](QWidget* box) {
        report = messageText(box);
        acceptDialog(box);
    });
    frame->action(kExportCsv)->trigger();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_TRUE(report.contains(QString::fromUtf8(path.c_str()))) << report.toStdString();
    EXPECT_TRUE(report.contains(errorText(ENOENT))) << report.toStdString();
    EXPECT_FALSE(fileExists(folder));
}

TEST_F(CsvWindowTest, ImportShowsThePreviewAndIsOneUndoStep) {
    const std::string before = binaryForm(frame->catalogue());
    const int steps = frame->catalogHistory()->stack().count();
    QString summary, problems;
    importFile("Number,Title,Start,End,Genre\n"
               "2,Kolja,2:00:00,3:45:00,Drama\n" // onto the catalogue's cassette 2
               "7,Pelíšky,0:00:00,1:55:50,\n"    // a new cassette
               "7,Pelíšky,0:00:00,1:55:50,\n"    // twice in the file
               "8,x,0,konec,\n",
               [&](QWidget* dialog) {
                   ASSERT_NE(qobject_cast<CsvImportDlg*>(dialog), nullptr);
                   EXPECT_TRUE(unnamedControls(dialog).isEmpty());
                   summary = findControl<QLabel>(dialog, 1204)->text();
                   problems = findControl<QPlainTextEdit>(dialog, 1205)->toPlainText();
                   // Nothing changes while the preview is up.
                   EXPECT_EQ(binaryForm(frame->catalogue()), before);
                   acceptDialog(dialog);
               });
    EXPECT_EQ(summary.toStdString(), "Načte se 2 filmy na 2 kazety (1 nová kazeta); už v seznamu: 1 film; "
                                     "1 řádek nelze načíst: řádek 5: konec není čas");
    EXPECT_EQ(problems.toStdString(), "řádek 5: konec není čas\n");

    std::vector<CCassette*> shelves = cassettes();
    // Cassettes 1, 2 and 7. Kolja goes behind the film already on cassette 2, and the new cassette
    // comes last.
    ASSERT_EQ(shelves.size(), 3u);
    EXPECT_EQ(shelves[1]->films.itemCount, 2);
    EXPECT_STREQ(shelves[1]->films.last->item->title.data(), "Kolja");
    EXPECT_EQ(shelves[2]->number, 7);
    // The CSV is UTF-8 but the catalogue keeps its texts in code page 1250, so the expected title
    // is converted.
    EXPECT_STREQ(shelves[2]->films.first->item->title.data(), cp1250("Pelíšky").c_str());
    EXPECT_EQ(filmRows().size(), 5u);
    EXPECT_TRUE(frame->isModified());
    // Two films and a new cassette make one step, so a single undo must take all of it back, and
    // with it the modified mark.
    EXPECT_EQ(frame->catalogHistory()->stack().count(), steps + 1);
    EXPECT_EQ(frame->action(kUndo)->text(), QString::fromUtf8("&Zpět: Import CSV\tCtrl+Z"));

    const std::string after = binaryForm(frame->catalogue());
    frame->action(kUndo)->trigger();
    EXPECT_EQ(binaryForm(frame->catalogue()), before);
    EXPECT_EQ(filmRows().size(), 3u);
    EXPECT_EQ(panelRows().size(), 2u);
    EXPECT_FALSE(frame->isModified());
    frame->action(kRedo)->trigger();
    EXPECT_EQ(binaryForm(frame->catalogue()), after);
    EXPECT_EQ(panelRows().size(), 3u);
}

// Covers a cancelled preview, a file whose films are all in the list already, and a file that is
// not text. The first would have added cassette 9.
TEST_F(CsvWindowTest, ZrusitAndFilesThatAreNoCsvChangeNothing) {
    const std::string before = binaryForm(frame->catalogue());
    importFile("Číslo;Titul\n9;Nový\n", rejectDialog);
    EXPECT_EQ(binaryForm(frame->catalogue()), before);
    EXPECT_FALSE(frame->isModified());

    // Re-importing the catalogue's own export: OK adds no step.
    const int steps = frame->catalogHistory()->stack().count();
    // endsWith() also shows that no unreadable row is reported, since that part of the summary
    // would come after the count of listed films.
    importFile(csvText(frame->catalogue(), {}), [](QWidget* dialog) {
        EXPECT_TRUE(
            findControl<QLabel>(dialog, 1204)->text().endsWith(QString::fromUtf8("už v seznamu: 3 filmy")));
        acceptDialog(dialog);
    });
    EXPECT_EQ(binaryForm(frame->catalogue()), before);
    EXPECT_EQ(frame->catalogHistory()->stack().count(), steps);

    QString report;
    // The length is given because the string starts with a zero byte and would otherwise be empty.
    // Here the second answer meets the error box instead of the preview.
    importFile(std::string("\x00\x01\x02", 3), [&](QWidget* box) {
        report = messageText(box);
        acceptDialog(box);
    });
    EXPECT_TRUE(report.contains(QString::fromUtf8("nelze načíst: není to text"))) << report.toStdString();
    EXPECT_EQ(binaryForm(frame->catalogue()), before);
}

TEST_F(CsvWindowTest, OverviewShowsTheLinesTheBarsAndCopies) {
    QString shown;
    int bars = 0;
    whenModal([&](QWidget* dialog) {
        ASSERT_NE(qobject_cast<OverviewDlg*>(dialog), nullptr);
        EXPECT_TRUE(unnamedControls(dialog).isEmpty())
            << unnamedControls(dialog).join(QLatin1Char('\n')).toStdString();
        shown = findControl<QPlainTextEdit>(dialog, 1206)->toPlainText();
        auto* genreBars = findControl<GenreBars>(dialog, 1207);
        ASSERT_NE(genreBars, nullptr);
        bars = genreBars->sizeHint().height();
        // Emptied first, so that text left from before cannot pass for the copied overview.
        QApplication::clipboard()->clear();
        clickControl(dialog, 1208);
        EXPECT_EQ(QApplication::clipboard()->text(), shown);
        clickControl(dialog, 1);
    });
    frame->action(kOverview)->trigger();
    EXPECT_EQ(pendingModalAnswers(), 0);
    // Recorded is 5400 + 3600 + 7200 s = 4:30. Free is 240 - 90 - 30 = 120 minutes on cassette 1,
    // where the long play hour takes 30 minutes; the overfull cassette 2 takes nothing off that.
    // Its genre has 5400 + 7200 s = 3:30.
    EXPECT_EQ(shown.toStdString(), "Kazety: 2\n"
                                   "Filmy: 3\n"
                                   "Nahráno: 4:30\n"
                                   "Volno: 2:00\n"
                                   "Přeplněné kazety: 002\n"
                                   "dobrodružný: 2 filmy, 3:30\n"
                                   "(bez druhu): 1 film, 1:00\n"
                                   "Nahráno vícekrát:\n"
                                   "Zorro: 001, 002\n");
    EXPECT_GT(bars, 0);
}

// barLength() takes a value, the largest value and the full width: 5 of 10 in 200 gives 100. 1 of
// 100000 would round to nothing but still gets 1, while 0 stays 0. A largest value of 0 gives 0
// instead of a division by zero.
TEST(GenreBarsLength, ProportionalAndNeverLostForAFilm) {
    EXPECT_EQ(GenreBars::barLength(10, 10, 200), 200);
    EXPECT_EQ(GenreBars::barLength(5, 10, 200), 100);
    EXPECT_EQ(GenreBars::barLength(1, 100000, 200), 1);
    EXPECT_EQ(GenreBars::barLength(0, 10, 200), 0);
    EXPECT_EQ(GenreBars::barLength(3, 0, 200), 0);
}

} // namespace
