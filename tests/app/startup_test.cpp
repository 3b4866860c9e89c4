// Start-up: which catalogue is opened, the window it opens in, and files that cannot be read whole.
#include "tests/app/appfixture.h"
#include "tests/model/catalogbytes.h"

#include "app/safetynet.h"
#include "cassettes/cassetterows.h"
#include "model/catalogformat.h"
#include "model/filestamp.h"
#include "settings/settings.h"

#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two cassettes, three films.
CatalogBytes twoCassettes() {
    CatalogBytes b;
    b.magic().i32(2);
    b.cassette(1, cp1250("Pohádky"), 240, 2)
        .film("Alenka", 0, 5400, 1, cp1250("pohádka"))
        .film("Bambi", 5400, 9000, 0, "");
    b.cassette(2, "Westerny", 180, 1).film("Rio Bravo", 0, 8460, 1, "western");
    return b;
}

} // namespace

TEST(CommandLine, JoinsArgumentsWithSingleBlanksVerbatim) {
    struct Case {
        std::vector<const char*> argv;
        std::string name;
    } cases[] = {
        {{"ralo"}, ""},
        {{"ralo", "/tmp/a.rlo"}, "/tmp/a.rlo"},
        {{"ralo", "/tmp/my", "films/a", "b.rlo"}, "/tmp/my films/a b.rlo"},
        {{"ralo", "\"/tmp/a b.rlo\""}, "\"/tmp/a b.rlo\""},
        {{"ralo", " lead"}, " lead"},
        // "--" ends the options: what follows is the name, whatever it looks like.
        {{"ralo", "--", "-x.rlo"}, "-x.rlo"},
        {{"ralo", "--", "--help"}, "--help"},
        {{"ralo", "--", "--"}, "--"},
        {{"ralo", "--"}, ""},
        {{"ralo", "a", "--", "b"}, "a b"},
        {{"ralo", "a--b"}, "a--b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalogNameFromCommandLine(int(c.argv.size()), c.argv.data()), c.name) << c.name;
}

TEST(CommandLine, OnlyHelpOrVersionAloneIsAnOption) {
    struct Case {
        std::vector<const char*> argv;
        const char* answerStart; // null: no answer, the line names a catalogue
    } cases[] = {
        {{"ralo", "--help"}, "Použití: ralo"},
        {{"ralo", "--version"}, "ralo " RALO_VERSION "\n"},
        {{"ralo"}, nullptr},
        {{"ralo", "--help", "me.rlo"}, nullptr}, // a name with blanks split by the shell
        {{"ralo", "--", "--help"}, nullptr},
        {{"ralo", "-h"}, nullptr},
        {{"ralo", "--versions"}, nullptr},
    };
    for (const Case& c : cases) {
        const std::string answer = commandLineAnswer(int(c.argv.size()), c.argv.data());
        if (c.answerStart == nullptr)
            EXPECT_EQ(answer, "") << c.argv.back();
        else
            EXPECT_EQ(answer.rfind(c.answerStart, 0), 0u) << answer;
    }
}

TEST_F(AppTest, DoubleDashOpensANameThatLooksLikeAnOption) {
    const std::string path =
        writeFile("-x.rlo", CatalogBytes().magic().i32(1).cassette(7, "X", 240, 0).bytes);
    // Started in the catalogue's folder, as a user in a terminal does.
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    failOnAnyDialog();
    start({"--", "-x.rlo"});
    std::filesystem::current_path(was);
    ASSERT_EQ(cassettes().size(), 1u) << path;
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: ") + QString::fromUtf8(path.c_str()))
        << "the absolute path of the name given";
}

TEST_F(AppTest, NoFileOpensAnEmptyCatalogueOnTheCassetteTab) {
    failOnAnyDialog();
    start();
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: Bez názvu"));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->tabWidget()->count(), 2);
    EXPECT_EQ(frame->tabWidget()->tabText(0), QStringLiteral("Kazety"));
    EXPECT_EQ(frame->tabWidget()->tabText(1), QStringLiteral("Filmy"));
    EXPECT_EQ(frame->tabWidget()->currentIndex(), 0);
    EXPECT_EQ(frame->panel()->listCtrl()->model()->rowCount(), 0);
    EXPECT_TRUE(filmRows().empty());
    EXPECT_EQ(frame->findChild<QStatusBar*>(), nullptr);
    EXPECT_FALSE(frame->windowIcon().isNull());
}

TEST_F(AppTest, CommandLineFileIsLoadedWhateverTheSettingsSay) {
    const std::string path = writeFile("kazety.rlo", twoCassettes().bytes);
    const std::string other = writeFile("jiny.rlo", CatalogBytes().magic().i32(0).bytes);
    makeApp().settings().startupCatalogPath.assign(other.c_str());
    failOnAnyDialog();
    start({path});

    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: ") + QString::fromUtf8(path.c_str()));
    EXPECT_EQ(frame->panel()->listCtrl()->model()->rowCount(), 2);
    ASSERT_EQ(filmRows().size(), 3u);
    EXPECT_EQ(filmCell(0, 0), QStringLiteral("Alenka"));
    EXPECT_EQ(filmCell(2, 3), QStringLiteral("002 Westerny"));
    EXPECT_EQ(panelCell(0, 1), QString::fromUtf8("Pohádky"));
}

// The cassette list's number and free-time columns fit their widest values from the first paint, whose
// range the load measured, as a refill measures it over every film.
TEST_F(AppTest, TheCassetteColumnsFitTheLoadedCatalogueFromTheStart) {
    CatalogBytes bytes;
    bytes.magic().i32(2);
    bytes.cassette(1234567, "long", 99999999, 1).film("LP", 0, 60, 0, "");
    bytes.cassette(-2, "over", 10, 1).film("SP", 0, 720000, 1, "");
    failOnAnyDialog();
    start({writeFile("siroke.rlo", bytes.bytes)});
    QTableView* view = frame->panel()->listCtrl();
    const auto widths = [view] {
        std::vector<int> shown;
        for (const CassetteColumn column : {CassetteColumn::Number, CassetteColumn::Free}) {
            EXPECT_GE(view->columnWidth(int(column)),
                      static_cast<QAbstractItemView*>(view)->sizeHintForColumn(int(column)))
                << int(column);
            shown.push_back(view->columnWidth(int(column)));
        }
        return shown;
    };
    const std::vector<int> atStart = widths();
    frame->panel()->fillAll();
    EXPECT_EQ(widths(), atStart) << "a refill measures the same range";
}

TEST_F(AppTest, WithoutArgumentsTheStartupCatalogueIsLoaded) {
    const std::string path = writeFile("start.rlo", twoCassettes().bytes);
    makeApp().settings().startupCatalogPath.assign(path.c_str());
    start();
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: ") + QString::fromUtf8(path.c_str()));
    EXPECT_EQ(cassettes().size(), 2u);
}

TEST_F(AppTest, PathWithBlanksSplitByTheShellIsJoinedAgain) {
    std::filesystem::create_directory(dir.file("my films"));
    const std::string path = writeFile("my films/a b.rlo", twoCassettes().bytes);
    failOnAnyDialog();
    start({dir.file("my"), "films/a", "b.rlo"});
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: ") + QString::fromUtf8(path.c_str()));
    EXPECT_EQ(cassettes().size(), 2u);
}

TEST_F(AppTest, MissingFileStartsANewCatalogueUnderItsNameWithoutAMessage) {
    const std::string path = dir.file("novy.rlo");
    failOnAnyDialog();
    start({path});
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: ") + QString::fromUtf8(path.c_str()));
    EXPECT_TRUE(cassettes().empty());
    clearModalAnswers();

    // The first Save creates the file there without asking for a name.
    failOnAnyDialog();
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readBytes(path), CatalogBytes().magic().i32(0).bytes);
}

TEST_F(AppTest, QuotedNameKeepsItsQuotesAndIsANewCatalogue) {
    const std::string path = writeFile("a.rlo", twoCassettes().bytes);
    const std::string quoted = "\"" + path + "\"";
    failOnAnyDialog();
    start({quoted});
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: ") +
                           QString::fromStdString(std::filesystem::current_path().string() + "/" + quoted))
        << "a name in quotes is a relative one";
    EXPECT_TRUE(cassettes().empty());
}

TEST_F(AppTest, FileNameBytesThatAreNotUtf8ReachTheFileSystemUnchanged) {
    // Paths are the file system's bytes; a name in Latin-2 bytes is opened as it is.
    const std::string path = dir.file("kazety-\xe8.rlo");
    writeBytes(path, twoCassettes().bytes);
    start({path});
    EXPECT_EQ(cassettes().size(), 2u);
    EXPECT_EQ(std::string(app->catalogue().fileName.data()), path);
}

TEST_F(AppTest, DamagedFileIsReportedAfterTheWindowIsShownAndSaveAsksBeforeOverwriting) {
    // The count promises two cassettes; the file ends after the first.
    CatalogBytes damaged;
    damaged.magic().i32(2).cassette(1, cp1250("Celá"), 240, 1).film("Jedna", 0, 600, 1, "");
    const std::string path = writeFile("poskozeny.rlo", damaged.bytes);

    bool windowShown = false;
    QString report;
    whenModal([&](QWidget* box) {
        windowShown = app->mainFrame() != nullptr && app->mainFrame()->isVisible();
        report = messageText(box);
        acceptDialog(box);
    });
    start({path});
    EXPECT_TRUE(windowShown);
    EXPECT_TRUE(report.contains(QString::fromUtf8(path.c_str()))) << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromUtf8("poškozený"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromUtf8("Načteno kazet: 1, filmů: 1"))) << report.toStdString();
    // The name is kept.
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: ") + QString::fromUtf8(path.c_str()));

    // No: the file stays as it was.
    QString question;
    whenModal([&](QWidget* box) {
        question = messageText(box);
        clickButton(box, QMessageBox::No);
    });
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(question.contains(QString::fromUtf8(path.c_str()))) << question.toStdString();
    EXPECT_TRUE(question.contains(QString::fromUtf8("Přesto uložit?"))) << question.toStdString();
    EXPECT_EQ(readBytes(path), damaged.bytes);

    // Yes: what was loaded is written, and the next save asks no more.
    whenModal([](QWidget* box) { clickButton(box, QMessageBox::Yes); });
    press(Qt::Key_S, Qt::ControlModifier);
    CatalogBytes loaded;
    loaded.magic().i32(1).cassette(1, cp1250("Celá"), 240, 1).film("Jedna", 0, 600, 1, "");
    EXPECT_EQ(readBytes(path), loaded.bytes);
    EXPECT_EQ(pendingModalAnswers(), 0);
    failOnAnyDialog();
    press(Qt::Key_S, Qt::ControlModifier);
}

TEST_F(AppTest, UnreadableFileIsReportedWithTheSystemsReason) {
    // A folder can be opened but not read as a catalogue.
    const std::string path = dir.file("slozka.rlo");
    std::filesystem::create_directory(path);
    QString report;
    whenModal([&](QWidget* box) {
        report = messageText(box);
        acceptDialog(box);
    });
    start({path});
    EXPECT_TRUE(report.contains(QString::fromUtf8("nelze přečíst"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromUtf8("je to složka"))) << report.toStdString();
    EXPECT_TRUE(cassettes().empty());
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: ") + QString::fromUtf8(path.c_str()));
}

TEST_F(AppTest, PictureNamedRloIsReportedAndKeptUnlessTheUserSaysAno) {
    const std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                            'I',  'H', 'D', 'R', 0,    0,    0,    1,    0, 0, 0, 1};
    const std::string path = writeFile("fotka.rlo", png);
    QString report;
    whenModal([&](QWidget* box) {
        report = messageText(box);
        acceptDialog(box);
    });
    start({path});
    EXPECT_TRUE(report.contains(QString::fromUtf8("není seznam kazet"))) << report.toStdString();
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: ") + QString::fromUtf8(path.c_str()));
    answerCassetteDialog(QStringLiteral("Nová"), {});
    press(Qt::Key_Insert);

    // "Ne" to the question before overwriting: not one byte changes, and the work stays unsaved.
    QString question;
    whenModal([&](QWidget* box) {
        question = messageText(box);
        clickButton(box, QMessageBox::No);
    });
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(question.contains(QString::fromUtf8("Přesto uložit?"))) << question.toStdString();
    EXPECT_EQ(readBytes(path), png);
    EXPECT_TRUE(frame->isModified());

    // Closing with "Ano" asks again; "Ne" there keeps the window and the picture.
    whenModal([](QWidget* box) { clickButton(box, QMessageBox::Yes); });
    whenModal([](QWidget* box) { clickButton(box, QMessageBox::No); });
    frame->close();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(readBytes(path), png);

    // "Ano" replaces it with the catalogue.
    whenModal([](QWidget* box) { clickButton(box, QMessageBox::Yes); });
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readBytes(path), CatalogBytes().magic().i32(1).cassette(1, cp1250("Nová"), 240, 0).bytes);
}

// What the frame does with each verdict of a load, whichever command loaded the file: a file that was
// not read whole is protected until the user says "Ano".
TEST_F(AppTest, SaveAsksBeforeReplacingAFileThatWasNotLoadedWhole) {
    const struct {
        LoadStatus status;
        bool asks;
        const char* reported; // a part of the message at the load, null: no message
    } cases[] = {
        {LoadStatus::Ok, false, nullptr},
        {LoadStatus::Missing, false, nullptr},
        {LoadStatus::Unreadable, true, "nelze přečíst: přístup odepřen"},
        {LoadStatus::Truncated, true, "poškozený"},
        {LoadStatus::NotCatalogue, true, "není seznam kazet"},
        {LoadStatus::NotRegularFile, true, "není to obyčejný soubor"},
    };
    const std::vector<unsigned char> original = {'k', 'e', 'e', 'p'};
    const std::string path = writeFile("soubor.rlo", original);
    start({dir.file("novy.rlo")});
    app->catalogue().fileName.assign(path.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(describeLoadStatus(c.status));
        writeBytes(path, original);
        // The file as it was loaded: writing it again is no change by another program.
        frame->safetyNet().attach(stampOf(path.c_str()));
        QString report;
        if (c.reported != nullptr) {
            whenModal([&](QWidget* box) {
                report = messageText(box);
                acceptDialog(box);
            });
        }
        frame->noteLoadResult(c.status, EACCES);
        EXPECT_EQ(pendingModalAnswers(), 0);
        if (c.reported != nullptr) {
            EXPECT_TRUE(report.contains(QString::fromUtf8(c.reported))) << report.toStdString();
        }

        if (c.asks) {
            whenModal([](QWidget* box) { clickButton(box, QMessageBox::No); });
            press(Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(pendingModalAnswers(), 0);
            EXPECT_EQ(readBytes(path), original);
            whenModal([](QWidget* box) { clickButton(box, QMessageBox::Yes); });
        }
        failOnAnyDialog();
        press(Qt::Key_S, Qt::ControlModifier);
        clearModalAnswers();
        EXPECT_EQ(readBytes(path), CatalogBytes().magic().i32(0).bytes);
    }
}

TEST_F(AppTest, CatalogueTooBigForMemoryAtStartIsReportedAndLosesItsName) {
    const std::vector<unsigned char> original = {'b', 'i', 'g'};
    const std::string path = writeFile("velky.rlo", original);
    start({dir.file("novy.rlo")});
    app->catalogue().fileName.assign(path.c_str());
    QString report;
    whenModal([&](QWidget* box) {
        report = messageText(box);
        acceptDialog(box);
    });
    frame->noteLoadResult(LoadStatus::OutOfMemory, 0);
    EXPECT_TRUE(report.contains(QString::fromUtf8("není dost paměti"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromUtf8(path.c_str()))) << report.toStdString();
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: Bez názvu"));
    // Save asks for a name; the file that did not fit is never replaced by an empty catalogue.
    answerFileDialog("");
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(readBytes(path), original);
}

// A FIFO as the catalogue and as ralo.ini: neither is read, so nothing waits for a writer that never
// comes. The alarm turns a hang into a failure instead of a stalled run.
TEST_F(AppTest, FifosAsCatalogueAndSettingsAreNotReadAndNothingWaits) {
    const std::string ini = dir.file("ralo.ini");
    const std::string path = dir.file("roura.rlo");
    ASSERT_EQ(mkfifo(ini.c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    alarm(10);
    QString report;
    whenModal([&](QWidget* box) {
        report = messageText(box);
        acceptDialog(box);
    });
    start({path});
    alarm(0);
    EXPECT_TRUE(report.contains(QString::fromUtf8("není to obyčejný soubor"))) << report.toStdString();
    EXPECT_TRUE(cassettes().empty());
    // Both are still FIFOs: the settings were not written over ralo.ini.
    struct stat info {};
    ASSERT_EQ(stat(ini.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A ralo.ini beyond the limits (2^31-1 genres, a 16 MB start-up path): the window starts with the
// defaults, says so once, and leaves the file alone.
TEST_F(AppTest, ADamagedSettingsFileIsToldOnceAndLeftAlone) {
    const std::string ini = dir.file("ralo.ini");
    // Built as strings: GCC 12 warns falsely about inserts into a vector it has just resized.
    std::string genres("RALO3\0\2\0", 8); // the empty start-up path ends the header
    genres.append(12 + 6 * 68 + 12, '\0');
    genres += "Arial";
    genres.append("\0\xFF\xFF\xFF\x7F"
                  "D\0",
                  7);
    std::string path("RALO3\0\2", 7);
    path.append(16u << 20, 'p');
    path.push_back('\0');
    const std::vector<std::vector<unsigned char>> files = {
        std::vector<unsigned char>(genres.begin(), genres.end()),
        std::vector<unsigned char>(path.begin(), path.end()),
    };
    for (const auto& bytes : files) {
        writeBytes(ini, bytes);
        std::vector<QString> reports;
        whenModal([&](QWidget* box) {
            reports.push_back(messageText(box));
            acceptDialog(box);
        });
        failOnAnyDialog();
        start();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(reports[0].contains(QString::fromUtf8("poškozený"))) << reports[0].toStdString();
        EXPECT_TRUE(reports[0].contains(QString::fromUtf8(ini.c_str()))) << reports[0].toStdString();
        EXPECT_EQ(app->settings().genreCount(), 11) << "the default genres";
        EXPECT_TRUE(app->settings().startupCatalogPath.isEmpty());
        EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: Bez názvu"));
        EXPECT_EQ(readBytes(ini), bytes);
        clearModalAnswers();
        spy.reset();
        app.reset();
        frame = nullptr;
    }
}
