// Both printouts from the frame: which rows or cassettes reach the printer, printed to a PDF file.
#include "tests/app/appfixture.h"
#include "tests/model/catalogbytes.h"

#include "platform/errortext.h"
#include "platform/printpreview.h"
#include "settings/settings.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <cerrno>
#include <filesystem>
#include <functional>

namespace {

CatalogBytes printCatalogue() {
    CatalogBytes b;
    b.magic().i32(3);
    b.cassette(1, "Prvn\xed", 240, 2).film("Alfa", 0, 600, 1, "").film("Beta", 600, 1200, 1, "");
    b.cassette(2, "Druh\xe1", 240, 1).film("Gama", 0, 600, 0, "");
    b.cassette(3,
               "T\xf8"
               "et\xed",
               240, 1)
        .film("Delta", 0, 600, 1, "");
    return b;
}

// In Qt's print dialog, the PDF entry (the last one, after any printer CUPS knows) and a file name: no test
// sends a job to a printer, even where there is a default one.
void choosePdfFile(QWidget* dialog, const std::string& file) {
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(printers, nullptr);
    ASSERT_NE(name, nullptr);
    printers->setCurrentIndex(printers->count() - 1);
    name->setText(QString::fromUtf8(file.c_str()));
}

// Qt's print dialog: the PDF entry, a file name, and all or the selection.
void answerPrintToPdf(const std::string& file, bool selection) {
    whenModal([file, selection](QWidget* dialog) {
        auto* range = dialog->findChild<QRadioButton*>(selection ? QStringLiteral("printSelection")
                                                                 : QStringLiteral("printAll"));
        ASSERT_NE(range, nullptr);
        choosePdfFile(dialog, file);
        range->setChecked(true);
        acceptDialog(dialog);
    });
}

// The name Qt's print dialog shows for printing to a file, read when it opens, then Cancel.
void readProposedPdfName(QString& name) {
    whenModal([&name](QWidget* dialog) {
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        printers->setCurrentIndex(printers->count() - 1);
        name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->text();
        rejectDialog(dialog);
    });
}

// The progress dialog of a job: its text is kept; it is left to run.
void watchProgress(QString* label = nullptr) {
    whenModal([label](QWidget* dialog) {
        auto* progress = qobject_cast<QProgressDialog*>(dialog);
        ASSERT_NE(progress, nullptr) << dialog->metaObject()->className();
        if (label != nullptr)
            *label = progress->labelText();
    });
}

// The preview once it is up: its page count, then it is closed, or printed from with its print button.
void answerPreview(int& pages, bool print = false) {
    whenModal([&pages, print](QWidget* dialog) {
        auto* preview = qobject_cast<PrintPreviewDialog*>(dialog);
        ASSERT_NE(preview, nullptr) << dialog->metaObject()->className();
        pages = preview->pageCount();
        if (!print) {
            rejectDialog(dialog);
            return;
        }
        const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QAction* action : preview->findChildren<QAction*>())
            if (action->text() == printText)
                return action->trigger();
        ADD_FAILURE() << "no print button in the preview";
        rejectDialog(dialog);
    });
}

int pdfPages(const std::string& file) {
    QProcess tool;
    tool.start(QStringLiteral("pdfinfo"), {QString::fromUtf8(file.c_str())});
    if (!tool.waitForFinished())
        return -1;
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(QString::fromUtf8(tool.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString pdfText(const std::string& file) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QString::fromUtf8(file.c_str()), QStringLiteral("-")});
    if (!tool.waitForFinished())
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace

class PrintTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        start({writeFile("tisk.rlo", printCatalogue().bytes)});
    }
};

TEST_F(PrintTest, FilmListPrintsTheSelectedRowsOrEveryRow) {
    showTab(1);
    QTableView* view = frame->films()->listCtrl();
    view->selectionModel()->select(view->model()->index(1, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const std::string selected = dir.file("vyber.pdf");
    answerPrintToPdf(selected, true);
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(pendingModalAnswers(), 0);
    const QString text = pdfText(selected);
    EXPECT_TRUE(text.contains(QStringLiteral("Beta"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Delta"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Alfa"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Gama"))) << text.toStdString();

    const std::string all = dir.file("vse.pdf");
    answerPrintToPdf(all, false);
    press(Qt::Key_P, Qt::ControlModifier);
    const QString everything = pdfText(all);
    for (const char* title : {"Alfa", "Beta", "Gama", "Delta"})
        EXPECT_TRUE(everything.contains(QLatin1String(title))) << title;
    EXPECT_TRUE(everything.contains(QString::fromUtf8("Třetí"))) << everything.toStdString();
}

TEST_F(PrintTest, LabelsForTheSelectedCassettesAndNothingWithoutASelection) {
    const std::string none = dir.file("nic.pdf");
    answerPrintToPdf(none, true);
    frame->action(40015)->trigger();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_FALSE(fileExists(none));

    selectPanelRows({1});
    const std::string one = dir.file("stitek.pdf");
    answerPrintToPdf(one, true);
    frame->action(40015)->trigger();
    const QString text = pdfText(one);
    EXPECT_TRUE(text.contains(QStringLiteral("Gama"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Alfa"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Delta"))) << text.toStdString();

    const std::string all = dir.file("stitky.pdf");
    answerPrintToPdf(all, false);
    frame->action(40015)->trigger();
    const QString labels = pdfText(all);
    for (const char* title : {"Alfa", "Beta", "Gama", "Delta"})
        EXPECT_TRUE(labels.contains(QLatin1String(title))) << title;
}

TEST_F(PrintTest, CancelledPrintDialogPrintsNothing) {
    whenModal(rejectDialog);
    whenModal(rejectDialog);
    press(Qt::Key_P, Qt::ControlModifier);
    frame->action(40015)->trigger();
    EXPECT_EQ(pendingModalAnswers(), 0);
}

namespace {

CatalogBytes thirtyCassettes() {
    CatalogBytes b;
    b.magic().i32(30);
    for (int i = 1; i <= 30; ++i) {
        const std::string label = "Kazeta " + std::to_string(i);
        b.cassette(i, label.c_str(), 240, 3);
        for (int k = 0; k < 3; ++k) {
            const std::string title = "Film " + std::to_string(i) + "." + std::to_string(k);
            b.film(title.c_str(), k * 3600, k * 3600 + 3000, k % 2, "Drama");
        }
    }
    return b;
}

} // namespace

// The preview shows as many pages as the print job makes, for both printouts, on the sample catalogue
// and on 30 cassettes (90 films: two list pages, three label pages).
class PreviewTest : public AppTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PreviewTest, ShowsThePagesThePrintJobMakes) {
    const std::string name = GetParam();
    const std::string path = name == "sample"
                                 ? std::string(getenv("RALO_SOURCE_DIR")) + "/resources/sample.rlo"
                                 : writeFile("tricet.rlo", thirtyCassettes().bytes);
    start({path});
    struct Printout {
        const char* what;
        std::function<void()> preview;
        int command;
    } printouts[] = {{"list", [this] { frame->onPreviewFilmList(); }, 40005},
                     {"labels", [this] { frame->onPreviewLabels(); }, 40015}};
    for (const Printout& p : printouts) {
        SCOPED_TRACE(p.what);
        int previewPages = -1;
        answerPreview(previewPages);
        p.preview();
        EXPECT_EQ(pendingModalAnswers(), 0);

        const std::string pdf = dir.file(std::string(p.what) + ".pdf");
        answerPrintToPdf(pdf, false);
        watchProgress();
        frame->action(p.command)->trigger();
        EXPECT_EQ(pendingModalAnswers(), 0);
        EXPECT_GT(previewPages, 0);
        EXPECT_EQ(previewPages, pdfPages(pdf));
        if (name != "sample") {
            EXPECT_EQ(previewPages, std::string(p.what) == "list" ? 2 : 3);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogues, PreviewTest, ::testing::Values("sample", "thirty"),
                         [](const auto& info) { return std::string(info.param); });

class PrintJobTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        start({writeFile("tricet.rlo", thirtyCassettes().bytes)});
    }
};

// From the print dialog to the preview and back: the preview shows the dialog's choice (one selected
// cassette: one label page), its print button brings the print dialog back, and the job prints that.
TEST_F(PrintJobTest, PrintDialogPreviewAndPrintFromIt) {
    selectPanelRows({4});
    whenModal([](QWidget* dialog) {
        dialog->findChild<QRadioButton*>(QStringLiteral("printSelection"))->setChecked(true);
        auto* preview = dialog->findChild<QPushButton*>(QStringLiteral("previewButton"));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->text(), QString::fromUtf8("Náhled..."));
        preview->click();
    });
    int previewPages = -1;
    answerPreview(previewPages, true);
    const std::string pdf = dir.file("vybrany.pdf");
    QString selectionOffered;
    whenModal([&](QWidget* dialog) {
        // Back in the print dialog, with the selection still chosen.
        EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("printSelection"))->isChecked());
        choosePdfFile(dialog, pdf);
        acceptDialog(dialog);
    });
    watchProgress();
    frame->action(40015)->trigger();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(previewPages, 1);
    EXPECT_EQ(pdfPages(pdf), 1);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Film 5.0"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Film 4.0"))) << text.toStdString();
}

// The preview from the menu shows everything; "Jen výběr" shows the selection instead, and printing from
// the preview opens the print dialog with that choice.
TEST_F(PrintJobTest, PreviewFromTheMenuSwitchesToTheSelection) {
    selectPanelRows({2, 3});
    int all = -1;
    int selected = -1;
    whenModal([&](QWidget* dialog) {
        auto* pages = dialog->findChild<PreviewPages*>();
        auto* choice = dialog->findChild<QAction*>(QStringLiteral("selectionOnly"));
        ASSERT_NE(pages, nullptr);
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->text(), QString::fromUtf8("Jen výběr"));
        all = pages->pageCount();
        choice->setChecked(true); // laid out again at once
        selected = pages->pageCount();
        const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QAction* action : dialog->findChildren<QAction*>())
            if (action->text() == printText)
                return action->trigger();
        ADD_FAILURE() << "no print button in the preview";
    });
    const std::string pdf = dir.file("dve.pdf");
    whenModal([&](QWidget* dialog) {
        EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("printSelection"))->isChecked());
        choosePdfFile(dialog, pdf);
        acceptDialog(dialog);
    });
    frame->onPreviewLabels();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(all, 3);
    EXPECT_EQ(selected, 1);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Film 3.0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Film 4.0"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Film 1.0"))) << text.toStdString();
}

// Zrušit in the progress dialog ends the job: no file under the chosen name, and a file that was there
// keeps its bytes.
TEST_F(PrintJobTest, CancelInTheProgressLeavesNoFileUnderTheChosenName) {
    QString label;
    for (bool existed : {false, true}) {
        SCOPED_TRACE(existed);
        const std::string pdf = dir.file("zruseno.pdf");
        if (existed)
            writeFile("zruseno.pdf", {'s', 't', 'a', 'r', 'y'});
        answerPrintToPdf(pdf, false);
        if (existed)
            whenModal([](QWidget* box) { clickButton(box, QMessageBox::Yes); }); // replace it: yes
        whenModal([&label](QWidget* dialog) {
            auto* progress = qobject_cast<QProgressDialog*>(dialog);
            ASSERT_NE(progress, nullptr);
            label = progress->labelText();
            auto* cancel = progress->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), QString::fromUtf8("Zrušit"));
            cancel->click();
        });
        frame->action(40015)->trigger();
        EXPECT_EQ(pendingModalAnswers(), 0);
        if (existed) {
            EXPECT_EQ(readBytes(pdf), (std::vector<unsigned char>{'s', 't', 'a', 'r', 'y'}));
        } else {
            EXPECT_FALSE(fileExists(pdf));
        }
        // Nothing half written is left beside it either.
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            files += entry.path().extension() == ".pdf" ? 1 : 0;
        EXPECT_EQ(files, existed ? 1 : 0);
    }
    EXPECT_EQ(label, QString::fromUtf8("Strana 1 z 3"));
}

// Printing to a file proposes the catalogue's name in its folder, or seznam.pdf / stitky.pdf in the
// current folder for a catalogue without a name; an existing file is replaced only after "Ano".
TEST_F(PrintJobTest, PrintToFileProposesTheCatalogueNameAndAsksBeforeReplacing) {
    QString proposed;
    readProposedPdfName(proposed);
    frame->action(40005)->trigger();
    EXPECT_EQ(proposed, QString::fromStdString(dir.file("tricet.pdf")));
    readProposedPdfName(proposed);
    frame->action(40015)->trigger();
    EXPECT_EQ(proposed, QString::fromStdString(dir.file("tricet.pdf")));

    const std::string existing = writeFile("tricet.pdf", {'x'});
    // "Ne" goes back to the dialog, whose Cancel then prints nothing.
    QString question;
    whenModal([](QWidget* dialog) {
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        printers->setCurrentIndex(printers->count() - 1);
        acceptDialog(dialog);
    });
    whenModal([&question](QWidget* box) {
        question = messageText(box);
        clickButton(box, QMessageBox::No);
    });
    whenModal(rejectDialog);
    frame->action(40005)->trigger();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_TRUE(question.contains(QString::fromStdString(existing))) << question.toStdString();
    EXPECT_EQ(readBytes(existing), std::vector<unsigned char>{'x'});

    // "Ano" replaces it.
    answerPrintToPdf(existing, false);
    whenModal([](QWidget* box) { clickButton(box, QMessageBox::Yes); });
    watchProgress();
    frame->action(40005)->trigger();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(pdfPages(existing), 2);

    // A new catalogue has no name.
    frame->onNew();
    ASSERT_STREQ(frame->catalogue().fileName.data(), "");
    readProposedPdfName(proposed);
    frame->action(40005)->trigger();
    EXPECT_EQ(proposed, QDir::current().filePath(QStringLiteral("seznam.pdf")));
    readProposedPdfName(proposed);
    frame->action(40015)->trigger();
    EXPECT_EQ(proposed, QDir::current().filePath(QStringLiteral("stitky.pdf")));
}

// The print dialog's own OK button, as a user presses it: an existing PDF is asked about once, and the
// question is the program's. "Ne" keeps the dialog up; "Ano" prints.
TEST_F(PrintJobTest, PrintToAnExistingPdfAsksOnceThroughTheDialogsOwnButton) {
    const std::string existing = writeFile("tricet.pdf", {'x'});
    const auto pressOk = [&](QWidget* dialog) {
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(printers, nullptr);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(buttons, nullptr);
        printers->setCurrentIndex(printers->count() - 1);
        name->setText(QString::fromUtf8(existing.c_str()));
        QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
        ASSERT_NE(ok, nullptr);
        later([ok] { ok->click(); });
    };
    std::vector<QString> questions;
    const auto answer = [&](QMessageBox::StandardButton button) {
        whenModal([&questions, button](QWidget* box) {
            questions.push_back(messageText(box));
            clickButton(box, button);
        });
    };
    whenModal(pressOk);
    answer(QMessageBox::No); // back in the dialog, still up: Cancel it
    whenModal(rejectDialog);
    failOnAnyDialog();
    frame->action(40005)->trigger();
    clearModalAnswers();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].contains(QString::fromUtf8("již existuje"))) << questions[0].toStdString();
    EXPECT_EQ(readBytes(existing), std::vector<unsigned char>{'x'});

    questions.clear();
    whenModal(pressOk);
    answer(QMessageBox::Yes);
    watchProgress();
    failOnAnyDialog();
    frame->action(40005)->trigger();
    EXPECT_EQ(questions.size(), 1u) << "asked once, not again after the dialog";
    EXPECT_EQ(pdfPages(existing), 2);
}

// A PDF that cannot be written is reported with its reason; nothing is left behind.
TEST_F(PrintJobTest, PrintToAFileThatCannotBeWrittenIsReported) {
    const std::string pdf = dir.file("chybi") + "/seznam.pdf";
    answerPrintToPdf(pdf, false);
    QString report;
    whenModal([&report](QWidget* box) {
        report = messageText(box);
        acceptDialog(box);
    });
    frame->action(40005)->trigger();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_TRUE(report.contains(QString::fromStdString(pdf))) << report.toStdString();
    EXPECT_TRUE(report.contains(errorText(ENOENT))) << report.toStdString();
    EXPECT_FALSE(fileExists(pdf));
}

// Label margins that leave no room for one label: the user is told why and nothing is printed, from the
// print command and from the preview.
TEST_F(PrintJobTest, LabelsThatCannotFitAreExplainedAndNothingIsPrinted) {
    frame->programSettings().labelMarginTop = 150;
    frame->programSettings().labelMarginBottom = 150;
    const std::string pdf = dir.file("nic.pdf");
    QString why;
    answerPrintToPdf(pdf, false);
    whenModal([&why](QWidget* box) {
        why = messageText(box);
        acceptDialog(box);
    });
    frame->action(40015)->trigger();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_FALSE(fileExists(pdf));
    EXPECT_TRUE(why.contains(QString::fromUtf8("nevejde ani jeden štítek"))) << why.toStdString();

    QString again;
    whenModal([&again](QWidget* box) {
        again = messageText(box);
        acceptDialog(box);
    });
    frame->onPreviewLabels();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(again, why);
}
