#include "platform/printdialog.h"

#include "platform/translations.h"

#include "tests/support/modal.h"
#include "tests/support/tempdir.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

class PrintDialog : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(pendingModalAnswers(), 0);
        clearModalAnswers();
    }
};

// What the dialog offered, read through the widgets of Qt's own print dialog.
struct Offer {
    bool isPrintDialog = false;
    bool selectionOffered = false;
    bool pageRangeChoosable = false;
    bool pdfOffered = false;
    int to = 0;
};

template <typename T> T* child(QWidget* dialog, const char* name) {
    return dialog->findChild<T*>(QLatin1String(name));
}

Offer readOffer(QWidget* dialog) {
    Offer offer;
    offer.isPrintDialog = qobject_cast<QPrintDialog*>(dialog) != nullptr;
    // The range choices are on a tab of the options, which Qt folds away behind "Options >>"; show the tab
    // and look from the options down, so that visibility means something.
    QWidget* options = child<QWidget>(dialog, "QPrintSettingsOutput");
    if (auto* tabs = child<QTabWidget>(dialog, "tabs"))
        tabs->setCurrentWidget(child<QWidget>(dialog, "copiesTab"));
    auto shown = [&](QWidget* w) {
        return options != nullptr && w != nullptr && w->isEnabled() && w->isVisibleTo(options);
    };
    offer.selectionOffered = shown(child<QRadioButton>(dialog, "printSelection"));
    offer.pageRangeChoosable = shown(child<QRadioButton>(dialog, "printRange")) ||
                               shown(child<QRadioButton>(dialog, "pagesRadioButton"));
    if (auto* printers = child<QComboBox>(dialog, "printers"))
        for (int i = 0; i < printers->count(); ++i)
            offer.pdfOffered = offer.pdfOffered || printers->itemText(i).contains(QStringLiteral("PDF"));
    if (auto* to = child<QSpinBox>(dialog, "to"))
        offer.to = to->value();
    return offer;
}

// Chooses the PDF entry and a file name.
void choosePdf(QWidget* dialog, const QString& file) {
    auto* printers = child<QComboBox>(dialog, "printers");
    ASSERT_NE(printers, nullptr);
    printers->setCurrentIndex(printers->count() - 1);
    auto* name = child<QLineEdit>(dialog, "filename");
    ASSERT_NE(name, nullptr);
    name->setText(file);
}

} // namespace

TEST_F(PrintDialog, SelectionToAPdfFile) {
    TempDir dir;
    const QString file = QString::fromStdString(dir.file("seznam.pdf"));
    Offer offer;
    whenModal([&](QWidget* dialog) {
        offer = readOffer(dialog);
        choosePdf(dialog, file);
        child<QRadioButton>(dialog, "printSelection")->setChecked(true);
        acceptDialog(dialog);
    });
    const PrintChoice choice = askPrinter(nullptr, 1, 7);

    EXPECT_TRUE(offer.isPrintDialog);
    EXPECT_TRUE(offer.selectionOffered);
    EXPECT_FALSE(offer.pageRangeChoosable);
    EXPECT_TRUE(offer.pdfOffered);
    EXPECT_EQ(offer.to, 7);
    ASSERT_NE(choice.printer, nullptr);
    EXPECT_TRUE(choice.selectionOnly);
    EXPECT_EQ(choice.printer->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(choice.printer->outputFileName(), file);
}

TEST_F(PrintDialog, AllIsTheDefault) {
    TempDir dir;
    whenModal([&](QWidget* dialog) {
        choosePdf(dialog, QString::fromStdString(dir.file("vse.pdf")));
        acceptDialog(dialog);
    });
    const PrintChoice choice = askPrinter(nullptr, 1, 1);
    ASSERT_NE(choice.printer, nullptr);
    EXPECT_FALSE(choice.selectionOnly);
}

TEST_F(PrintDialog, CancelGivesNoPrinter) {
    whenModal(rejectDialog);
    const PrintChoice choice = askPrinter(nullptr, 1, 3);
    EXPECT_EQ(choice.printer, nullptr);
    EXPECT_FALSE(choice.selectionOnly);
}

TEST(DefaultPrinterMetrics, AnswersOnlyWhenThereIsAPrinter) {
    int pageHeight = -1;
    int lineHeight = -1;
    const bool found = defaultPrinterMetrics(pageHeight, lineHeight);
    EXPECT_EQ(found, !QPrinterInfo::defaultPrinter().isNull());
    if (found) {
        EXPECT_GT(pageHeight, 50);
        EXPECT_GT(lineHeight, 10);
    } else {
        EXPECT_EQ(pageHeight, -1); // left alone
        EXPECT_EQ(lineHeight, -1);
    }
}

// The test command runs every test once more beside a private CUPS server whose default printer it names
// in RALO_TEST_DEFAULT_PRINTER (scripts/with-fake-printer.sh): this says that Qt sees that printer there,
// so the other tests really ran with a default printer, and that the print dialog offers it first. The
// dialog is cancelled; that no test sent a job is checked by the script.
TEST_F(PrintDialog, TheFakeDefaultPrinterIsSeenWhereTheTestCommandSetsOneUp) {
    const QString expected = qEnvironmentVariable("RALO_TEST_DEFAULT_PRINTER");
    if (expected.isEmpty())
        GTEST_SKIP() << "no fake default printer in this run";
    EXPECT_EQ(QPrinterInfo::defaultPrinterName(), expected);
    int pageHeight = -1;
    int lineHeight = -1;
    EXPECT_TRUE(defaultPrinterMetrics(pageHeight, lineHeight));
    QString first;
    whenModal([&](QWidget* dialog) {
        if (auto* printers = child<QComboBox>(dialog, "printers"))
            first = printers->currentText();
        rejectDialog(dialog);
    });
    EXPECT_EQ(askPrinter(nullptr, 1, 1).printer, nullptr);
    EXPECT_EQ(first, expected);
}

TEST(ProposedPdfName, TheCatalogueNameInItsFolderOrTheFallbackHere) {
    const QString here = QDir::currentPath();
    struct Case {
        QString catalog;
        QString expected;
    } cases[] = {
        {QStringLiteral("/home/jan/filmy.rlo"), QStringLiteral("/home/jan/filmy.pdf")},
        {QStringLiteral("/home/jan/filmy"), QStringLiteral("/home/jan/filmy.pdf")},
        {QStringLiteral("/home/jan/stare.filmy.rlo"), QStringLiteral("/home/jan/stare.filmy.pdf")},
        {QString::fromUtf8("/data/Pohádky a seriály.rlo"), QString::fromUtf8("/data/Pohádky a seriály.pdf")},
        {QStringLiteral("relativni.rlo"), here + QStringLiteral("/relativni.pdf")},
        {QStringLiteral("sub/kazety.rlo"), here + QStringLiteral("/sub/kazety.pdf")},
        {QString(), here + QStringLiteral("/seznam.pdf")},
        {QStringLiteral("/home/jan/.rlo"), here + QStringLiteral("/seznam.pdf")}, // no name to take
    };
    for (const Case& c : cases)
        EXPECT_EQ(proposedPdfName(c.catalog, QStringLiteral("seznam.pdf")), c.expected)
            << c.catalog.toStdString();
}

// The dialog keeps Qt's "Vlastnosti" button, and every text of its options speaks Czech: Qt's own
// translation and ours for what it lacks. A PDF printer only: no test reaches a real one.
TEST_F(PrintDialog, PropertiesButtonAndCzechTexts) {
    ASSERT_TRUE(loadQtTranslation(*qApp));
    EXPECT_EQ(QLocale().language(), QLocale::Czech);
    TempDir dir;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(dir.file("seznam.pdf")));

    bool propertiesShown = false;
    QString propertiesText;
    QStringList texts;
    whenModal([&](QWidget* dialog) {
        if (auto* properties = child<QPushButton>(dialog, "properties")) {
            propertiesShown = properties->isVisibleTo(dialog);
            propertiesText = properties->text().remove(QLatin1Char('&'));
        }
        for (const char* name : {"pagesRadioButton", "noDuplex", "duplexLong", "duplexShort"})
            if (auto* button = child<QAbstractButton>(dialog, name))
                texts.append(button->text().remove(QLatin1Char('&')));
        if (auto* duplex = child<QGroupBox>(dialog, "duplex"))
            texts.append(duplex->title());
        rejectDialog(dialog);
    });
    PrintRequest request;
    askPrinter(nullptr, request, std::move(printer));
    EXPECT_TRUE(propertiesShown);
    EXPECT_EQ(propertiesText, QStringLiteral("Vlastnosti"));
    EXPECT_EQ(texts, (QStringList{QString::fromUtf8("Stránky"), QStringLiteral("Vypnuto"),
                                  QString::fromUtf8("Vazba na delší straně"),
                                  QString::fromUtf8("Vazba na kratší straně"),
                                  QString::fromUtf8("Oboustranný tisk")}));
}
