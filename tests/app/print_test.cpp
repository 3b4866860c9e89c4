// Both printouts from the frame: which rows or cassettes reach the printer, printed to a PDF file.
#include "tests/app/appfixture.h"
#include "tests/model/catalogbytes.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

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

// Qt's print dialog: the PDF entry, a file name, and all or the selection.
void answerPrintToPdf(const std::string& file, bool selection) {
    whenModal([file, selection](QWidget* dialog) {
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* range = dialog->findChild<QRadioButton*>(selection ? QStringLiteral("printSelection")
                                                                 : QStringLiteral("printAll"));
        ASSERT_NE(printers, nullptr);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(range, nullptr);
        printers->setCurrentIndex(printers->count() - 1);
        name->setText(QString::fromUtf8(file.c_str()));
        range->setChecked(true);
        acceptDialog(dialog);
    });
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
    QTableView* view = frame->filmList.listCtrl();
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
