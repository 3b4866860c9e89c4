// Export to a file, the clipboard copy and the settings command, as the frame runs them.
#include "tests/app/appfixture.h"
#include "tests/model/catalogbytes.h"

#include "platform/controlid.h"
#include "platform/errortext.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CatalogBytes exportCatalogue() {
    CatalogBytes b;
    b.magic().i32(2);
    b.cassette(1,
               "Poh\xe1"
               "dky",
               240, 2);
    b.film("Zorro", 0, 5400, 1, "dobrodru\x9en\xfd").film("Alenka", 5400, 9000, 0, "");
    b.cassette(2, "", 180, 1).film("Bez \x9at\xedtku", 0, 59, 1, "");
    return b;
}

// The film list sorted by title, in the tab form: the bytes of the file, and the same as text.
const char kSortedExport[] = "Alenka\t\t60 min.\tPoh\xe1"
                             "dky\t01:30:00\t02:30:00\r\n"
                             "Bez \x9at\xedtku\t\t0 min.\t\t00:00:00\t00:00:59\r\n"
                             "Zorro\tdobrodru\x9en\xfd\t90 min.\tPoh\xe1"
                             "dky\t00:00:00\t01:30:00\r\n";
const char kSortedExportUtf8[] = "Alenka\t\t60 min.\tPohádky\t01:30:00\t02:30:00\r\n"
                                 "Bez štítku\t\t0 min.\t\t00:00:00\t00:00:59\r\n"
                                 "Zorro\tdobrodružný\t90 min.\tPohádky\t00:00:00\t01:30:00\r\n";

std::vector<unsigned char> bytesOf(const char* text) {
    return std::vector<unsigned char>(text, text + std::strlen(text));
}

} // namespace

class OutputTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        start({writeFile("export.rlo", exportCatalogue().bytes)});
    }
    void sortFilmsByTitle() {
        showTab(1);
        clickHeader(frame->films()->listCtrl(), 0);
    }
};

TEST_F(OutputTest, ExportWritesTheRowsInTheOrderShownAndCopyPutsTheSameTextOnTheClipboard) {
    sortFilmsByTitle();
    const std::string path = dir.file("filmy.txt");
    answerFileDialog(path);
    frame->action(40020)->trigger();
    EXPECT_EQ(readBytes(path), bytesOf(kSortedExport));

    // The clipboard holds the same text with the LF line ends of Linux text.
    const QString withLf =
        QString::fromUtf8(kSortedExportUtf8).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (int tab : {1, 0}) {
        QApplication::clipboard()->clear();
        showTab(tab);
        press(Qt::Key_C, Qt::ControlModifier);
        const QString text = QApplication::clipboard()->text();
        EXPECT_EQ(text, withLf) << "tab " << tab;
        EXPECT_FALSE(text.contains(QLatin1Char('\r'))) << "tab " << tab;
    }
    // The copy made no file anywhere near the program.
    EXPECT_FALSE(fileExists(dir.file("_rlc_.tmp")));
    EXPECT_FALSE(frame->isModified());
}

// The export dialog's encoding choice, kept with QSettings: UTF-8 converts the file's bytes, code page 1250
// or no choice at all writes them as stored. The clipboard is Unicode text either way.
TEST_F(OutputTest, ExportHonoursTheEncodingChoice) {
    sortFilmsByTitle();
    struct Case {
        const char* choice; // null: no key
        const char* bytes;
    } cases[] = {{"utf8", kSortedExportUtf8}, {"cp1250", kSortedExport}, {nullptr, kSortedExport}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice != nullptr ? c.choice : "none");
        QSettings stored;
        if (c.choice != nullptr)
            stored.setValue(QStringLiteral("export/encoding"), QLatin1String(c.choice));
        else
            stored.remove(QStringLiteral("export/encoding"));
        stored.sync();
        const std::string path =
            dir.file(std::string("kodovani-") + (c.choice != nullptr ? c.choice : "zadne") + ".txt");
        answerFileDialog(path);
        frame->action(40020)->trigger();
        EXPECT_EQ(readBytes(path), bytesOf(c.bytes));
    }
    QSettings().remove(QStringLiteral("export/encoding"));
}

TEST_F(OutputTest, ExportThatCannotBeWrittenIsReportedAndACancelWritesNothing) {
    // The folder chosen in the dialog is gone by the time the file is written.
    const std::string folder = dir.file("zmizi");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/filmy.txt";
    answerFileDialog(path, [folder] { std::filesystem::remove_all(folder); });
    QString report;
    whenModal([&](QWidget* box) {
        report = messageText(box);
        acceptDialog(box);
    });
    frame->action(40020)->trigger();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_TRUE(report.contains(QString::fromUtf8(path.c_str()))) << report.toStdString();
    EXPECT_TRUE(report.contains(errorText(ENOENT))) << report.toStdString();

    // Cancelling the dialog writes nothing.
    const std::string kept = writeFile("stary.txt", {'x'});
    answerFileDialog("");
    failOnAnyDialog();
    frame->action(40020)->trigger();
    EXPECT_EQ(readBytes(kept), std::vector<unsigned char>{'x'});
}

TEST_F(OutputTest, SettingsRefillBothListsOnlyWhenTheTimeDisplayChanged) {
    sortFilmsByTitle();
    EXPECT_EQ(filmCell(2, 0), QStringLiteral("Zorro"));
    EXPECT_EQ(filmCell(2, 2), QStringLiteral("90 min."));
    EXPECT_EQ(panelCell(0, 2), QStringLiteral("120 min.")); // 240 - 90 - 60 / 2 (LP uses half the tape)

    // OK without changes: the lists keep their sorted order.
    whenModal([](QWidget* dialog) { clickControl(dialog, 1); });
    frame->action(40010)->trigger();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(filmCell(2, 0), QStringLiteral("Zorro"));

    // "hod:min" and OK: both lists show hours and minutes, the film list in catalogue order again.
    whenModal([](QWidget* dialog) {
        findControl<QRadioButton>(dialog, 1048)->click();
        clickControl(dialog, 1);
    });
    frame->action(40010)->trigger();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(filmCell(0, 0), QStringLiteral("Zorro"));
    EXPECT_EQ(filmCell(0, 2), QStringLiteral("1:30"));
    EXPECT_EQ(panelCell(0, 2), QStringLiteral("2:00"));
    // Settings are not the catalogue's changes.
    EXPECT_FALSE(frame->isModified());
}

// A FIFO nobody reads as the export's or the catalogue's target: the open does not wait for a reader,
// the user is told why, and the FIFO stays. The alarm turns a hang into a failure.
TEST_F(OutputTest, AFifoWithoutAReaderAsATargetIsReportedAndNothingWaits) {
    const std::string fifo = dir.file("roura.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* name;
        int command;
    } targets[] = {{"export", 40020}, {"save as", 40004}};
    for (const auto& target : targets) {
        SCOPED_TRACE(target.name);
        answerFileDialog(fifo);
        whenModal([](QWidget* box) { clickButton(box, QMessageBox::Yes); }); // replace the existing file
        QString report;
        whenModal([&](QWidget* box) {
            report = messageText(box);
            acceptDialog(box);
        });
        alarm(10);
        frame->action(target.command)->trigger();
        alarm(0);
        EXPECT_EQ(pendingModalAnswers(), 0);
        EXPECT_TRUE(report.contains(errorText(ENXIO))) << report.toStdString();
        struct stat info {};
        ASSERT_EQ(stat(fifo.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
    }
}
