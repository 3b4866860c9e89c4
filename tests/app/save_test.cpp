// The save question before New, Open and closing, and what Save and Save As do with the file.
#include "model/alloc/smallblocks.h"
#include "tests/app/appfixture.h"
#include "tests/model/catalogbytes.h"

#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace {

// Drives the application window with clicks, keys and actions and checks what becomes of unsaved
// changes: the box texts, the bytes on disk, the title with its "*", and the catalogue in memory.
// Dialogs open while the triggering call is still running, so a test queues its answers first, in
// the order the boxes will appear, and then sends the command. One parameterised test runs a table
// of command, answer and named or unnamed catalogue. The plain tests after it cover unchanged
// catalogues, failed and cancelled saves, the older text format and a load that runs out of
// memory.
enum class Command { New, Open, Close };
// What happens after the question: the answer, and for "Ano" how the save that follows ends.
enum class Answer { Cancel, No, Yes, YesSaveFails, YesNoToOverwrite, YesNameCancelled };

struct SaveQuestionCase {
    Command command;
    Answer answer;
    bool named; // the catalogue has a file name (always for the two failing saves, never for the cancelled
                // name)
};

// The enum values index the two arrays, so the strings must stay in the order of the enumerators.
// {Open, YesSaveFails, true} becomes "OpenYesSaveFailsNamed". Googletest needs these names to be
// unique, which is why the named flag is part of them.
std::string caseName(const testing::TestParamInfo<SaveQuestionCase>& info) {
    const char* commands[] = {"New", "Open", "Close"};
    const char* answers[] = {"Cancel", "No", "Yes", "YesSaveFails", "YesNoToOverwrite", "YesNameCancelled"};
    return std::string(commands[int(info.param.command)]) + answers[int(info.param.answer)] +
           (info.param.named ? "Named" : "Unnamed");
}

// The one cassette every case adds before the question.
std::vector<unsigned char> savedNewCassette() {
    // The label is typed in the dialog as "Nová" but stored with one byte, E1, for the last
    // letter. The other values are what a cassette gets when the dialog is answered with a label
    // alone in an empty catalogue.
    return CatalogBytes().magic().i32(1).cassette(1, "Nov\xe1", 240, 0).bytes;
}

// The count promises two cassettes; the file ends after the first.
std::vector<unsigned char> damagedCatalogue() {
    return CatalogBytes().magic().i32(2).cassette(1, "Cela", 240, 1).film("Jedna", 0, 600, 1, "").bytes;
}

} // namespace

class SaveQuestion : public AppTest, public testing::WithParamInterface<SaveQuestionCase> {
protected:
    // Each command goes in by a different route: a toolbar button, a shortcut and the window's own
    // close. The boxes are answered inside this call, so all answers must be queued before it.
    void runCommand(Command command) {
        switch (command) {
        case Command::New:
            QTest::mouseClick(frame->toolBarWidget()->widgetForAction(frame->action(40001)), Qt::LeftButton);
            break;
        case Command::Open:
            press(Qt::Key_O, Qt::ControlModifier);
            break;
        case Command::Close:
            frame->close();
            break;
        }
    }
};

// Adds one cassette, queues the answers that the case needs, runs the command, then checks the
// texts, the file and the window, in that order.
TEST_P(SaveQuestion, AsksAndThenGoesOnOrStops) {
    const SaveQuestionCase c = GetParam();
    std::string path = dir.file("seznam.rlo");
    std::vector<unsigned char> before; // the file's bytes before the question; empty: no file
    if (c.answer == Answer::YesSaveFails) {
        path = dir.file("chybi/seznam.rlo"); // a folder that does not exist
    } else if (c.answer == Answer::YesNoToOverwrite) {
        before = damagedCatalogue();
        writeFile("seznam.rlo", before);
        // Queued before start() because the box comes up while the file is being loaded there.
        whenModal(acceptDialog); // the report of the damaged file at start
    }
    // Two cassettes, so that a completed Open can be told from the catalogue being left, which
    // holds one in the cases that go on.
    const std::string other = writeFile(
        "jiny.rlo", CatalogBytes().magic().i32(2).cassette(1, "A", 240, 0).cassette(2, "B", 240, 0).bytes);
    start(c.named ? std::vector<std::string>{path} : std::vector<std::string>{});
    // Measured instead of assumed, because the start may have read part of a damaged file.
    const size_t loaded = cassettes().size();
    answerCassetteDialog(QString::fromUtf8("Nová"), {});
    press(Qt::Key_Insert);
    ASSERT_TRUE(frame->isModified());
    // An answer left over from the setup would be used up by the save question and shift all the
    // later ones.
    ASSERT_EQ(pendingModalAnswers(), 0);

    QString question;
    QString caption;
    // The three special Yes answers also click Yes here; they differ in what is queued next. The
    // lambda writes to locals by reference, so it has to run before this function returns.
    whenModal([&](QWidget* box) {
        question = messageText(box);
        caption = box->windowTitle();
        clickButton(box, c.answer == Answer::Cancel ? QMessageBox::Cancel
                         : c.answer == Answer::No   ? QMessageBox::No
                                                    : QMessageBox::Yes);
    });
    QString failure; // the box that says why the save did not happen
    // The second box, if the case has one. It must be queued after the save question, since that
    // box appears first.
    switch (c.answer) {
    case Answer::YesSaveFails:
        whenModal([&](QWidget* box) {
            failure = messageText(box);
            acceptDialog(box);
        });
        break;
    case Answer::YesNoToOverwrite:
        whenModal([&](QWidget* box) {
            failure = messageText(box);
            clickButton(box, QMessageBox::No);
        });
        break;
    case Answer::YesNameCancelled:
        answerFileDialog(""); // Save As is asked for a name and cancelled
        break;
    default:
        break;
    }
    // The command is carried out after No or after a save that succeeded; the other four answers
    // stop it.
    const bool goesOn = c.answer == Answer::No || c.answer == Answer::Yes;
    // Queued for the cases that get as far as choosing a file, because elsewhere the answer would
    // stay unused.
    if (goesOn && c.command == Command::Open)
        answerFileDialog(other);
    // Comes after the queued answers, which are still used; a dialog beyond them fails the test.
    failOnAnyDialog();
    runCommand(c.command);

    // An unnamed catalogue leaves the quotes empty. The wording is the same for all three
    // commands, and if no question came up the string is still empty and this fails.
    EXPECT_EQ(question, QString::fromUtf8("Uložit seznam \"") +
                            (c.named ? QString::fromUtf8(path.c_str()) : QString()) +
                            QString::fromUtf8("\" před zavřením?"));
    EXPECT_EQ(caption, QString::fromUtf8("Uložit?"));
    if (c.answer == Answer::YesSaveFails) {
        EXPECT_TRUE(failure.contains(QString::fromUtf8("soubor nebo složka neexistuje")))
            << failure.toStdString();
    }
    if (c.answer == Answer::YesNoToOverwrite) {
        EXPECT_TRUE(failure.contains(QString::fromUtf8("Přesto uložit?"))) << failure.toStdString();
    }
    // Three outcomes: a completed save wrote exactly the new cassette, a file that was there
    // before kept its bytes, and otherwise no file was created. For example, No with a name ends
    // in the last branch, because the name was given at start but nothing was ever written.
    if (c.answer == Answer::Yes && c.named)
        EXPECT_EQ(readBytes(path), savedNewCassette());
    else if (!before.empty())
        EXPECT_EQ(readBytes(path), before);
    else
        EXPECT_FALSE(fileExists(path));

    if (!goesOn) {
        // The work stays: the window, the catalogue, its name and the "*".
        EXPECT_TRUE(frame->isVisible());
        // The cassettes read at start plus the one added above.
        EXPECT_EQ(cassettes().size(), loaded + 1);
        EXPECT_EQ(title(), QStringLiteral("Ralo 3: ") +
                               (c.named ? QString::fromUtf8(path.c_str()) : QString::fromUtf8("Bez názvu")) +
                               QLatin1Char('*'));
        EXPECT_TRUE(frame->isModified());
        return;
    }
    switch (c.command) {
    case Command::New:
        EXPECT_TRUE(cassettes().empty());
        EXPECT_TRUE(filmRows().empty());
        // The list shown in the panel is checked apart from the catalogue, as it could keep old
        // rows after the data is gone.
        EXPECT_EQ(frame->panel()->listCtrl()->model()->rowCount(), 0);
        // New drops the old file name along with the "*", also when the catalogue was named.
        EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: Bez názvu"));
        break;
    case Command::Open:
        EXPECT_EQ(cassettes().size(), 2u);
        EXPECT_EQ(title(), QStringLiteral("Ralo 3: ") + QString::fromUtf8(other.c_str()));
        break;
    case Command::Close:
        EXPECT_FALSE(frame->isVisible());
        break;
    }
}

// Eight cases for each of the three commands, 24 in all. A plain Yes is listed with a name, since
// without one the save has to ask for it; that path is covered by YesNameCancelled.
std::vector<SaveQuestionCase> allSaveQuestionCases() {
    std::vector<SaveQuestionCase> cases;
    for (Command command : {Command::New, Command::Open, Command::Close}) {
        for (Answer answer : {Answer::Cancel, Answer::No, Answer::Yes})
            cases.push_back({command, answer, true});
        cases.push_back({command, Answer::Cancel, false});
        cases.push_back({command, Answer::No, false});
        cases.push_back({command, Answer::YesSaveFails, true});
        cases.push_back({command, Answer::YesNoToOverwrite, true});
        cases.push_back({command, Answer::YesNameCancelled, false});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllAnswers, SaveQuestion, testing::ValuesIn(allSaveQuestionCases()), caseName);

TEST_F(AppTest, NothingIsAskedWithoutChanges) {
    const std::string other = writeFile("jiny.rlo", CatalogBytes().magic().i32(0).bytes);
    start();
    answerFileDialog(other);
    // The file dialog queued above is still answered; a save question would fail the test, both at
    // Open and at the close below, where the catalogue has just been loaded.
    failOnAnyDialog();
    press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(title(), QStringLiteral("Ralo 3: ") + QString::fromUtf8(other.c_str()));
    frame->close();
    EXPECT_FALSE(frame->isVisible());
}

// Answering No must not discard anything yet: the old catalogue may go only once another file has
// been chosen.
TEST_F(AppTest, NoThenACancelledOpenDialogKeepsTheChanges) {
    start();
    answerCassetteDialog(QStringLiteral("Zůstane"), {});
    press(Qt::Key_Insert);
    whenModal([](QWidget* box) { clickButton(box, QMessageBox::No); });
    answerFileDialog("");
    press(Qt::Key_O, Qt::ControlModifier);
    // Zero shows that both boxes came up, so the file dialog was really reached after the No.
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(cassettes().size(), 1u);
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: Bez názvu*"));
}

TEST_F(AppTest, FailedSaveIsReportedAndKeepsTheChanges) {
    const std::string path = dir.file("chybi/seznam.rlo");
    start({path});
    answerCassetteDialog(QStringLiteral("Nová"), {});
    press(Qt::Key_Insert);

    QString report;
    whenModal([&](QWidget* box) {
        report = messageText(box);
        acceptDialog(box);
    });
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(report.contains(QString::fromUtf8(path.c_str()))) << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromUtf8("soubor nebo složka neexistuje"))) << report.toStdString();
    EXPECT_TRUE(frame->isModified());
    // The failed save leaves both the file name and the "*" in place.
    EXPECT_EQ(title(), QStringLiteral("Ralo 3: ") + QString::fromUtf8(path.c_str()) + QLatin1Char('*'));

    // Save As to a folder that exists writes it and clears the mark.
    const std::string good = dir.file("seznam.rlo");
    answerFileDialog(good);
    frame->action(40004)->trigger();
    // The same bytes as a first successful save, so the failed attempt did not alter the
    // catalogue.
    EXPECT_EQ(readBytes(good), savedNewCassette());
    EXPECT_EQ(title(), QStringLiteral("Ralo 3: ") + QString::fromUtf8(good.c_str()));
}

TEST_F(AppTest, SaveWithoutANameAsksForOneAndCancellingChangesNothing) {
    start();
    answerCassetteDialog(QStringLiteral("Nová"), {});
    press(Qt::Key_Insert);
    answerFileDialog("");
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_TRUE(frame->isModified());
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: Bez názvu*"));
    // The cancelled dialog must not leave a name behind, or the next Ctrl+S would not ask again.
    EXPECT_TRUE(app->catalogue().fileName.isEmpty());

    // A name typed without the extension gets ".rlo".
    answerFileDialog(dir.file("pojmenovany"));
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readBytes(dir.file("pojmenovany.rlo")), savedNewCassette());
    EXPECT_EQ(title(), QStringLiteral("Ralo 3: ") + QString::fromUtf8(dir.file("pojmenovany.rlo").c_str()));
}

TEST_F(AppTest, OpeningAnOlderTextFileLoadsItAndSaveWritesTheBinaryForm) {
    // Count, then per cassette: "number<TAB>label<TAB>minutes", film count, films, one skipped line.
    const std::string path = writeFile(
        "stary.rlo", {'1', '\n', '3', '\t', 'S', 't', '\t', '1', '8',  '0', '\n', '1', '\n', '0',  ':', '0',
                      '0', '\t', 'F', '\t', '1', ':', '0',  '0', '\t', 'g', '\t', 'S', 'P',  '\n', '\n'});
    start();
    // Leaves the first tab so that the check after loading can show that Open does not switch
    // tabs.
    showTab(1);
    answerFileDialog(path);
    press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(frame->tabWidget()->currentIndex(), 1);
    ASSERT_EQ(filmRows().size(), 1u);
    EXPECT_EQ(filmCell(0, 0), QStringLiteral("F"));
    press(Qt::Key_S, Qt::ControlModifier);
    // Saved under the same name without a dialog. The times turn from hours and minutes into
    // seconds: 0:00 becomes 0 and 1:00 becomes 3600, while the 180 minutes stay as they are.
    EXPECT_EQ(readBytes(path),
              CatalogBytes().magic().i32(1).cassette(3, "St", 180, 1).film("F", 0, 3600, 1, "g").bytes);
}

// Open of a file that does not fit in memory: a message, and the open catalogue, its name and its rows
// stay as they were. The allocator's test limit makes the load run out where a real one would.
TEST_F(AppTest, OpenThatRunsOutOfMemoryKeepsTheOpenCatalogue) {
    CatalogBytes big;
    // 2000 cassettes with two films each, 4000 films in all, so that the load needs far more than
    // the two new slabs allowed below.
    big.magic().i32(2000);
    for (int c = 0; c < 2000; ++c)
        big.cassette(c, "Kazeta s dlouhym nazvem", 240, 2)
            .film("Film s dlouhym nazvem, aby se texty nevesly", 0, 600, 1, "Komedie")
            .film("Druhy film s dlouhym nazvem, aby se nevesly", 600, 1200, 0, "Drama");
    const std::string path = writeFile("velky.rlo", big.bytes);
    const std::string mine = writeFile(
        "muj.rlo",
        CatalogBytes().magic().i32(1).cassette(7, "Moje", 180, 1).film("Jeden", 0, 600, 1, "").bytes);
    start({mine});
    // Kept as a pointer to show later that the very same object survived, not an equal one read
    // again.
    CCassette* kept = cassettes().at(0);
    const QString titleBefore = title();
    QString report;
    answerFileDialog(path);
    whenModal([&](QWidget* box) {
        report = messageText(box);
        acceptDialog(box);
    });
    // Set after the start and after the big file is written, so that the limit hits the load
    // alone.
    smallblocks::limitNewSlabs(2);
    press(Qt::Key_O, Qt::ControlModifier);
    // Lifted before the checks, because a failing ASSERT returns at once and would leave the limit
    // on for later tests.
    smallblocks::limitNewSlabs(-1);
    EXPECT_TRUE(report.contains(QString::fromUtf8("není dost paměti"))) << report.toStdString();
    ASSERT_EQ(cassettes().size(), 1u);
    EXPECT_EQ(cassettes().at(0), kept);
    EXPECT_EQ(title(), titleBefore);
    ASSERT_EQ(filmRows().size(), 1u);
    // The row must still point at the film inside the kept cassette, not at one from the abandoned
    // load.
    EXPECT_EQ(filmRows().at(0), kept->films.getAt(0));
}
