// The main window as a desktop user meets it: where the keyboard starts, which commands are offered on
// which tab, the guide and the About box, the remembered window, names for screen readers.
#include "tests/app/accessibility.h"
#include "tests/app/appfixture.h"
#include "tests/model/catalogbytes.h"

#include "app/helpwindow.h"
#include "app/windowstate.h"
#include "platform/controlid.h"
#include "settings/settings.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <filesystem>

namespace {

std::vector<unsigned char> threeCassettes() {
    return CatalogBytes()
        .magic()
        .i32(3)
        .cassette(1, "Prvni", 240, 0)
        .cassette(2, "Druha", 240, 0)
        .cassette(3, "Treti", 180, 1)
        .film("Rio Bravo", 0, 8460, 1, "western")
        .bytes;
}

} // namespace

TEST_F(AppTest, KeyboardStartsInTheCassetteList) {
    const std::string path = writeFile("kazety.rlo", threeCassettes());
    start({path});
    QTableView* list = frame->panel()->listCtrl();
    EXPECT_EQ(QApplication::focusWidget(), list);
    // So the first keys move in the list, not between the tabs. Nothing is selected at start: the first
    // Down selects the row of 001, never skipping it; the next goes on below.
    EXPECT_TRUE(frame->panel()->getSelectedCassettes().empty());
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    EXPECT_EQ(frame->tabWidget()->currentIndex(), 0);
    ASSERT_EQ(frame->panel()->getSelectedCassettes().size(), 1u);
    EXPECT_EQ(frame->panel()->getSelectedCassettes()[0]->number, cassettes()[0]->number);
    EXPECT_EQ(list->currentIndex().row(), 0);
    press(Qt::Key_Down);
    EXPECT_EQ(frame->panel()->getSelectedCassettes(), std::vector<CCassette*>{cassettes()[1]});
    EXPECT_EQ(QApplication::focusWidget(), list);
}

TEST_F(AppTest, ListCommandsAreGreyedOutWhileFilmyIsShown) {
    start();
    const int ids[] = {40007, 40008, 40009};
    for (int id : ids)
        EXPECT_TRUE(frame->action(id)->isEnabled()) << id;
    showTab(1);
    for (int id : ids)
        EXPECT_FALSE(frame->action(id)->isEnabled()) << id;
    // Insert does nothing there: no dialog, no cassette.
    failOnAnyDialog();
    press(Qt::Key_Insert);
    EXPECT_TRUE(cassettes().empty());
    clearModalAnswers();
    showTab(0);
    for (int id : ids)
        EXPECT_TRUE(frame->action(id)->isEnabled()) << id;
    // A film's double click brings "Kazety" back through the window message, not a tab click.
    showTab(1);
    frame->tabWidget()->setCurrentIndex(0);
    for (int id : ids)
        EXPECT_TRUE(frame->action(id)->isEnabled()) << id;
}

TEST_F(AppTest, F1OpensTheGuideInAWindowOfItsOwn) {
    start();
    press(Qt::Key_F1);
    auto* help = frame->findChild<HelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isWindow());
    EXPECT_FALSE(help->isModal()); // the user reads it while working in the catalogue
    const QString guide = help->browser()->toPlainText();
    for (const char* topic :
         {"Kazety a filmy", "95m", "SP, LP a volné místo", "F3", "Tisk štítků", "Nastavení", "ralo.ini"})
        EXPECT_TRUE(guide.contains(QString::fromUtf8(topic))) << topic;

    // A second F1 shows the same window again.
    help->close();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    press(Qt::Key_F1);
    EXPECT_EQ(frame->findChildren<HelpWindow*>().size(), 1);
    EXPECT_TRUE(help->isVisible());

    // It goes with the main window, so closing that still ends the program.
    frame->close();
    EXPECT_FALSE(help->isVisible());
}

TEST_F(AppTest, AboutNamesVersionLicenceAndTheSettingsFile) {
    start();
    QString text;
    QString caption;
    whenModal([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("aboutText")))
            text = label->text();
        acceptDialog(dialog);
    });
    frame->action(40006)->trigger();
    EXPECT_EQ(caption, QStringLiteral("O programu..."));
    EXPECT_TRUE(text.contains(QStringLiteral("Ralo 3"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Verze " RALO_VERSION))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("MIT"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8((dir.path() + "/ralo.ini").c_str()))) << text.toStdString();
}

TEST_F(AppTest, WindowSizeAndPositionComeBackAfterARestart) {
    start();
    const std::vector<unsigned char> settingsFile = readBytes(dir.file("ralo.ini"));
    const QRect chosen(37, 41, 640, 470);
    frame->setGeometry(chosen);
    ASSERT_EQ(frame->geometry(), chosen);
    frame->close();
    ASSERT_FALSE(frame->isVisible());
    // Where the other lists' widths and the export choice are kept too, and the name the desktop entry
    // is matched by.
    EXPECT_TRUE(fileExists(qEnvironmentVariable("XDG_CONFIG_HOME").toStdString() + "/Ralo/ralo3.conf"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("cz.ralo.Ralo3"));

    // The next run: a new application object and frame.
    spy.reset();
    app.reset();
    start();
    EXPECT_EQ(frame->geometry(), chosen);
    // The window's state lives in the user's config folder; ralo.ini keeps its own record only.
    EXPECT_EQ(readBytes(dir.file("ralo.ini")), settingsFile);
}

TEST_F(AppTest, WindowStateIsNotStoredWhenClosingIsCancelled) {
    start();
    answerCassetteDialog(QStringLiteral("Nová"), {});
    press(Qt::Key_Insert);
    frame->setGeometry(QRect(10, 20, 500, 400));
    whenModal([](QWidget* box) { clickButton(box, QMessageBox::Cancel); });
    frame->close();
    ASSERT_TRUE(frame->isVisible());
    EXPECT_TRUE(loadWindowGeometry().isEmpty());
}

TEST(FirstWindow, NeverLargerThanTheAvailableArea) {
    const struct {
        QSize available;
        QSize expected;
    } cases[] = {
        {{1920, 1050}, {800, 600}}, // a plain full HD desktop
        {{960, 510}, {800, 462}},   // the same at QT_SCALE_FACTOR=2, a panel taking 30 pixels
        {{800, 600}, {784, 552}},   {{640, 480}, {624, 432}},
        {{100, 100}, {200, 150}}, // nothing sensible fits: the least a window can show
    };
    for (const auto& c : cases) {
        const QSize size = firstWindowSize(c.available);
        EXPECT_EQ(size, c.expected) << c.available.width() << "x" << c.available.height();
    }
}

TEST_F(AppTest, FirstWindowFitsTheScreen) {
    start();
    const QRect available = frame->screen()->availableGeometry();
    EXPECT_LE(frame->frameGeometry().width(), available.width());
    EXPECT_LE(frame->frameGeometry().height(), available.height());
    EXPECT_EQ(frame->size(), firstWindowSize(available.size()).expandedTo(frame->minimumSizeHint()));
}

TEST_F(AppTest, SaveAsStartsInTheCataloguesFolderWithItsName) {
    std::filesystem::create_directory(dir.file("archiv"));
    const std::string path = writeFile("archiv/kazety.rlo", threeCassettes());
    start({path});
    QString folder, name;
    bool ownDialog = false;
    whenModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        ownDialog = files->testOption(QFileDialog::DontUseNativeDialog);
        folder = files->directory().absolutePath();
        if (auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name = edit->text();
        rejectDialog(dialog);
    });
    frame->action(40004)->trigger();
    EXPECT_EQ(folder, QString::fromUtf8(dir.file("archiv").c_str()));
    EXPECT_EQ(name, QStringLiteral("kazety.rlo"));
    EXPECT_TRUE(ownDialog); // the tests drive Qt's own dialog
}

TEST_F(AppTest, EveryControlOfTheFrameHasAName) {
    start();
    // The tab bar, the toolbar's buttons and the overflow buttons of the bars; the two tab windows are
    // walked in the test below.
    const QStringList unnamed = unnamedControls(frame, {frame->panel(), frame->films()});
    EXPECT_EQ(unnamed.join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(frame->tabWidget()->tabBar()->accessibleName(), QStringLiteral("Karty"));
    EXPECT_EQ(frame->toolBarWidget()->widgetForAction(frame->action(40003))->accessibleName(),
              QStringLiteral("Uložit seznam"));
}

TEST_F(AppTest, EveryControlOfTheMainWindowHasAName) {
    const std::string path = writeFile("kazety.rlo", threeCassettes());
    start({path});
    selectPanelRows({2}); // the detail pane shows a cassette with a film
    EXPECT_EQ(unnamedControls(frame).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(AppTest, EveryControlOfTheFramesOwnWindowsHasAName) {
    start();
    QStringList about;
    whenModal([&](QWidget* dialog) {
        about = unnamedControls(dialog);
        acceptDialog(dialog);
    });
    frame->action(40006)->trigger();
    EXPECT_EQ(about.join(QLatin1Char('\n')).toStdString(), "");

    press(Qt::Key_F1);
    auto* help = frame->findChild<HelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(unnamedControls(help).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(AppTest, EveryControlOfTheFindDialogHasAName) {
    start();
    QStringList unnamed{QStringLiteral("the dialog did not open")};
    whenModal([&](QWidget* dialog) {
        unnamed = unnamedControls(dialog);
        rejectDialog(dialog);
    });
    press(Qt::Key_F7);
    EXPECT_EQ(unnamed.join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(AppTest, EveryControlOfTheEditingAndSettingsDialogsHasAName) {
    start();
    QStringList settingsDialog, cassetteDialog, filmDialog;
    whenModal([&](QWidget* dialog) {
        settingsDialog = unnamedControls(dialog);
        rejectDialog(dialog);
    });
    frame->action(40010)->trigger();
    whenModal([&](QWidget* dialog) {
        cassetteDialog = unnamedControls(dialog);
        auto* films = qobject_cast<QWidget*>(findByControlId(dialog, 1010));
        ASSERT_NE(films, nullptr);
        later([films] { QTest::keyClick(films, Qt::Key_Insert); });
    });
    whenModal([&](QWidget* dialog) {
        filmDialog = unnamedControls(dialog);
        rejectDialog(dialog);
    });
    whenModal(rejectDialog);
    press(Qt::Key_Insert);
    EXPECT_EQ(settingsDialog.join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(cassetteDialog.join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(filmDialog.join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(pendingModalAnswers(), 0);
}
