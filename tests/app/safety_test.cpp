// The safety net in the window: a file written by another window or program, the lock of an open
// catalogue, recovery copies of unsaved changes and earlier versions.
#include "app/safetynet.h"
#include "model/filestamp.h"
#include "model/keptcopies.h"
#include "tests/app/appfixture.h"
#include "tests/model/catalogbytes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace {

// The test clock: recovery timers fire when the test moves the time on, never by waiting.
class TestTimer : public RecoveryTimer {
public:
    static inline long long now = 0;
    static inline std::vector<TestTimer*> all;

    TestTimer() { all.push_back(this); }
    ~TestTimer() override { all.erase(std::find(all.begin(), all.end(), this)); }
    void start(int milliseconds, std::function<void()> fire) override {
        deadline = now + milliseconds;
        due = std::move(fire);
        active = true;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }

    static void advance(long long milliseconds) {
        now += milliseconds;
        for (TestTimer* timer : std::vector<TestTimer*>(all))
            if (timer->active && timer->deadline <= now) {
                timer->active = false;
                timer->due();
            }
    }

private:
    long long deadline = 0;
    std::function<void()> due;
    bool active = false;
};

std::vector<unsigned char> catalogueOf(const std::vector<const char*>& labels) {
    CatalogBytes bytes;
    bytes.magic().i32(int(labels.size()));
    int number = 1;
    for (const char* label : labels)
        bytes.cassette(number++, label, 240, 0);
    return bytes.bytes;
}

// The box's button with this text, or null.
QAbstractButton* buttonWithText(QWidget* box, const QString& text) {
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

void clickText(QWidget* box, const char* text) {
    QAbstractButton* button = buttonWithText(box, QString::fromUtf8(text));
    ASSERT_NE(button, nullptr) << "no button " << text << " in " << messageText(box).toStdString();
    button->click();
}

// What a box showed, its buttons and its default, before it was answered.
struct Seen {
    QString text;
    QString caption;
    QStringList buttons;
    QString defaultButton;
    bool yesIsDefault = false;
};

Seen see(QWidget* box) {
    Seen seen{messageText(box), box->windowTitle(), {}, {}};
    auto* message = qobject_cast<QMessageBox*>(box);
    if (message == nullptr)
        return seen;
    for (QAbstractButton* button : message->buttons())
        seen.buttons << button->text();
    if (message->defaultButton() != nullptr)
        seen.defaultButton = message->defaultButton()->text();
    seen.yesIsDefault =
        message->defaultButton() != nullptr && message->defaultButton() == message->button(QMessageBox::Yes);
    return seen;
}

// The entries the recovery folder holds for a catalogue (its path as given, or "" for unnamed).
std::vector<RecoveryEntry> recoveryOf(const std::string& path) {
    const std::string canonical = canonicalPath(path.c_str());
    std::vector<RecoveryEntry> found;
    for (const RecoveryEntry& entry : listRecovery(recoveryFolder()))
        if (entry.originalPath == canonical && entry.hasCopy)
            found.push_back(entry);
    return found;
}

} // namespace

class SafetyTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        setRecoveryTimerFactory([] { return std::make_unique<TestTimer>(); });
        // The copies of earlier tests are no business of this one.
        std::filesystem::remove_all(recoveryFolder());
        std::filesystem::remove_all(versionsFolder());
    }
    void TearDown() override {
        second.reset();
        AppTest::TearDown();
        setRecoveryTimerFactory({});
    }

    // A cassette added in f through its dialog, as the user does it.
    void addCassette(CMainFrame* f, const char* label) {
        answerCassetteDialog(QString::fromUtf8(label), {});
        activate(f);
        QTest::keyClick(f->panel()->listCtrl(), Qt::Key_Insert);
        ASSERT_EQ(pendingModalAnswers(), 0);
    }
    void save(CMainFrame* f) {
        activate(f);
        QTest::keyClick(f->panel()->listCtrl(), Qt::Key_S, Qt::ControlModifier);
    }
    void activate(QWidget* window) {
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        }
        // The check that an activation queues.
        QCoreApplication::processEvents();
    }
    // Leaves the window and comes back to it, as a user does after working in another program.
    void comeBack() {
        QWidget elsewhere;
        elsewhere.show();
        activate(&elsewhere);
        activate(frame);
    }
    // A second program's window on the same folder.
    CMainFrame* startSecond(const std::vector<std::string>& args) {
        second = std::make_unique<CCatalogApp>();
        std::vector<const char*> argv{"ralo"};
        for (const std::string& arg : args)
            argv.push_back(arg.c_str());
        EXPECT_TRUE(second->InitInstance(int(argv.size()), argv.data()));
        return second->mainFrame();
    }
    // Ends the program as a crash would: the copies it wrote stay, no lock holds them. A clean end removes
    // them, so they are taken before and put back after.
    void crash() {
        const std::vector<RecoveryEntry> left = listRecovery(recoveryFolder());
        std::vector<std::pair<std::string, std::vector<unsigned char>>> files;
        for (const RecoveryEntry& entry : left)
            for (const std::string& path : {entry.copyPath(), entry.infoPath()})
                if (fileExists(path))
                    files.emplace_back(path, readBytes(path));
        std::vector<long> times;
        for (const RecoveryEntry& entry : left)
            times.push_back(long(entry.savedAt));
        spy.reset();
        app.reset();
        frame = nullptr;
        // What a clean end does.
        EXPECT_TRUE(listRecovery(recoveryFolder()).empty() ||
                    std::none_of(left.begin(), left.end(),
                                 [](const RecoveryEntry& e) { return fileExists(e.copyPath()); }));
        for (const auto& [path, bytes] : files)
            writeBytes(path, bytes);
        for (size_t i = 0; i < left.size(); ++i) {
            const struct timespec at[2] = {{times[i], 0}, {times[i], 0}};
            utimensat(AT_FDCWD, left[i].copyPath().c_str(), at, 0);
        }
    }

    std::unique_ptr<CCatalogApp> second;
};

TEST_F(SafetyTest, TwoWindowsOnOneFileNeverLoseTheFirstOnesSave) {
    const std::string path = writeFile("spolecny.rlo", catalogueOf({"Puvodni"}));
    start({path});
    // The second window says at once that the catalogue is open elsewhere, and opens it anyway.
    Seen told;
    whenModal([&](QWidget* box) {
        told = see(box);
        acceptDialog(box);
    });
    CMainFrame* b = startSecond({path});
    EXPECT_TRUE(told.text.contains(QString::fromUtf8("je otevřený i v jiném okně Ralo 3")))
        << told.text.toStdString();
    EXPECT_EQ(second->catalogue().cassettes.itemCount, 1);

    // Both edit; the first saves.
    addCassette(frame, "Prvni");
    addCassette(b, "Druhy");
    failOnAnyDialog();
    save(frame);
    clearModalAnswers();
    const std::vector<unsigned char> firstSave = catalogueOf({"Puvodni", "Prvni"});
    ASSERT_EQ(readBytes(path), firstSave);

    // Escape is "Zrušit": nothing is written, the edits stay.
    Seen asked;
    whenModal([&](QWidget* box) {
        asked = see(box);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    save(b);
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(asked.text, QString::fromUtf8("Soubor \"") + QString::fromUtf8(path.c_str()) +
                              QString::fromUtf8("\" byl mezitím změněn jiným oknem nebo programem."));
    EXPECT_EQ(asked.buttons, (QStringList{QString::fromUtf8("Přepsat"), QString::fromUtf8("Uložit jako..."),
                                          QString::fromUtf8("Zrušit")}));
    EXPECT_EQ(asked.defaultButton, QString::fromUtf8("Zrušit"));
    EXPECT_EQ(readBytes(path), firstSave);
    EXPECT_TRUE(b->isModified());
    EXPECT_EQ(b->windowTitle(),
              QString::fromUtf8("Ralo 3: ") + QString::fromUtf8(path.c_str()) + QLatin1Char('*'));

    // "Přepsat" writes; the first window's save is not lost but kept as a version.
    whenModal([](QWidget* box) { clickText(box, "Přepsat"); });
    save(b);
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(readBytes(path), catalogueOf({"Puvodni", "Druhy"}));
    EXPECT_FALSE(b->isModified());
    const std::vector<VersionInfo> versions =
        listVersions(versionFolderFor(canonicalPath(path.c_str())), false);
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(readBytes(versions[0].path), firstSave);
    EXPECT_EQ(readBytes(versions[1].path), catalogueOf({"Puvodni"}));

    // Now the first window is behind. Coming back to it, the user keeps its catalogue, edits it, and
    // "Uložit jako..." puts the work in a file of its own.
    whenModal([](QWidget* box) { clickText(box, "Ponechat"); });
    activate(frame);
    addCassette(frame, "Treti");
    const std::string other = dir.file("prvni.rlo");
    whenModal([](QWidget* box) { clickText(box, "Uložit jako..."); });
    answerFileDialog(other);
    save(frame);
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(readBytes(other), catalogueOf({"Puvodni", "Prvni", "Treti"}));
    EXPECT_EQ(readBytes(path), catalogueOf({"Puvodni", "Druhy"}));
    EXPECT_FALSE(frame->isModified());
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: ") + QString::fromUtf8(other.c_str()));
}

TEST_F(SafetyTest, AFileChangedByAnotherProgramIsOfferedOnActivationAndAskedOnSave) {
    const std::string path = writeFile("zmeny.rlo", catalogueOf({"A"}));
    start({path});
    comeBack();
    ASSERT_EQ(pendingModalAnswers(), 0);

    // Nothing edited here: "Načíst znovu" shows what the other program wrote.
    writeBytes(path, catalogueOf({"A", "B", "C"}));
    Seen offered;
    whenModal([&](QWidget* box) {
        offered = see(box);
        clickText(box, "Načíst znovu");
    });
    comeBack();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(offered.text, QString::fromUtf8("Soubor \"") + QString::fromUtf8(path.c_str()) +
                                QString::fromUtf8("\" byl mezitím změněn jiným oknem nebo programem."));
    EXPECT_EQ(offered.buttons,
              (QStringList{QString::fromUtf8("Načíst znovu"), QString::fromUtf8("Ponechat")}));
    EXPECT_EQ(cassettes().size(), 3u);
    EXPECT_EQ(panelRows().size(), 3u);
    EXPECT_FALSE(frame->isModified());
    // Loaded again, the file is what the window knows: no question.
    failOnAnyDialog();
    comeBack();
    clearModalAnswers();

    // "Ponechat" keeps the window's catalogue and is not asked again for the same file, but Save still asks.
    writeBytes(path, catalogueOf({"X"}));
    whenModal([](QWidget* box) { clickText(box, "Ponechat"); });
    comeBack();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(cassettes().size(), 3u);
    failOnAnyDialog();
    comeBack();
    clearModalAnswers();
    addCassette(frame, "D");
    // Edited here: a change on disk is left to the Save.
    writeBytes(path, catalogueOf({"Y", "Z"}));
    failOnAnyDialog();
    comeBack();
    clearModalAnswers();
    whenModal([](QWidget* box) { clickText(box, "Zrušit"); });
    save(frame);
    EXPECT_EQ(readBytes(path), catalogueOf({"Y", "Z"}));
    whenModal([](QWidget* box) { clickText(box, "Přepsat"); });
    save(frame);
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(readBytes(path), catalogueOf({"A", "B", "C", "D"}));
    // Saved here, the file is this window's again.
    addCassette(frame, "E");
    failOnAnyDialog();
    save(frame);
    clearModalAnswers();
    EXPECT_EQ(readBytes(path), catalogueOf({"A", "B", "C", "D", "E"}));
}

TEST_F(SafetyTest, RecoveryCopyIsWrittenWithinThirtySecondsOfferedAndRestoredByteForByte) {
    const std::string path = writeFile("obnova.rlo", catalogueOf({"Ulozena"}));
    start({path});
    EXPECT_TRUE(recoveryOf(path).empty());
    // Nothing changed: no copy however long the window is open.
    TestTimer::advance(60000);
    EXPECT_TRUE(recoveryOf(path).empty());

    addCassette(frame, "Neulozena");
    EXPECT_TRUE(frame->safetyNet().recoveryPending());
    TestTimer::advance(20000);
    // A later change does not put the copy off.
    addCassette(frame, "Druha");
    TestTimer::advance(9999);
    EXPECT_TRUE(recoveryOf(path).empty());
    TestTimer::advance(1);
    std::vector<RecoveryEntry> copies = recoveryOf(path);
    ASSERT_EQ(copies.size(), 1u);
    const std::vector<unsigned char> unsaved = catalogueOf({"Ulozena", "Neulozena", "Druha"});
    EXPECT_EQ(readBytes(copies[0].copyPath()), unsaved);
    EXPECT_EQ(copies[0].base.rfind(recoveryFolder() + "/obnova-", 0), 0u) << copies[0].base;
    EXPECT_FALSE(frame->safetyNet().recoveryPending());

    crash();
    ASSERT_EQ(recoveryOf(path).size(), 1u);
    const QString savedAt =
        QDateTime::fromSecsSinceEpoch(recoveryOf(path)[0].savedAt).toString(QStringLiteral("HH:mm"));
    Seen offer;
    whenModal([&](QWidget* box) {
        offer = see(box);
        acceptDialog(box);
    });
    start({path});
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(offer.text,
              QString::fromUtf8("Ralo 3 nebylo řádně ukončeno. Obnovit neuložené změny (uložené v ") +
                  savedAt + QStringLiteral(")?"));
    EXPECT_TRUE(offer.yesIsDefault);
    // Shown under the catalogue's own name, unsaved; the file is untouched until the user saves.
    EXPECT_TRUE(frame->isModified());
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: ") + QString::fromUtf8(path.c_str()) + QLatin1Char('*'));
    EXPECT_EQ(cassettes().size(), 3u);
    EXPECT_EQ(readBytes(path), catalogueOf({"Ulozena"}));
    failOnAnyDialog();
    save(frame);
    clearModalAnswers();
    EXPECT_EQ(readBytes(path), unsaved);
    // Saved: the copy is gone.
    EXPECT_TRUE(recoveryOf(path).empty());
}

TEST_F(SafetyTest, RecoveryCopyIsRemovedByNoAndByTheSaveQuestionsNo) {
    const std::string path = writeFile("ne.rlo", catalogueOf({"A"}));
    start({path});
    addCassette(frame, "B");
    TestTimer::advance(kRecoveryDelayMs);
    ASSERT_EQ(recoveryOf(path).size(), 1u);
    crash();
    // "Ne" at the start: the copy goes, the file's catalogue is shown.
    whenModal([](QWidget* box) { clickButton(box, QMessageBox::No); });
    start({path});
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_TRUE(recoveryOf(path).empty());
    EXPECT_EQ(cassettes().size(), 1u);
    EXPECT_FALSE(frame->isModified());

    // "Ne" to the save question gives the changes up, and their copy with them.
    addCassette(frame, "C");
    TestTimer::advance(kRecoveryDelayMs);
    ASSERT_EQ(recoveryOf(path).size(), 1u);
    whenModal([](QWidget* box) { clickButton(box, QMessageBox::No); });
    QTest::mouseClick(frame->toolBarWidget()->widgetForAction(frame->action(40001)), Qt::LeftButton);
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_TRUE(recoveryOf(path).empty());
    EXPECT_EQ(readBytes(path), catalogueOf({"A"}));
}

TEST_F(SafetyTest, UnnamedCatalogueIsRecoveredToo) {
    start();
    addCassette(frame, "Nova");
    TestTimer::advance(kRecoveryDelayMs);
    ASSERT_EQ(recoveryOf("").size(), 1u);
    crash();
    whenModal(acceptDialog);
    start();
    EXPECT_EQ(pendingModalAnswers(), 0);
    ASSERT_EQ(cassettes().size(), 1u);
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: Bez názvu*"));
}

TEST_F(SafetyTest, RecoveryCopyThatCannotBeReadIsReportedAndKeptAside) {
    const std::string path = writeFile("vadna.rlo", catalogueOf({"A"}));
    start({path});
    addCassette(frame, "B");
    TestTimer::advance(kRecoveryDelayMs);
    ASSERT_EQ(recoveryOf(path).size(), 1u);
    const std::string copy = recoveryOf(path)[0].copyPath();
    crash();
    std::vector<unsigned char> cut = readBytes(copy);
    cut.resize(cut.size() - 2);
    writeBytes(copy, cut);

    Seen report;
    whenModal([&](QWidget* box) {
        report = see(box);
        acceptDialog(box);
    });
    start({path});
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_TRUE(report.text.contains(QString::fromUtf8("nelze přečíst"))) << report.text.toStdString();
    const std::string aside = recoveryFolder() + "/damaged/" + copy.substr(copy.find_last_of('/') + 1);
    EXPECT_TRUE(report.text.contains(QString::fromUtf8(aside.c_str()))) << report.text.toStdString();
    EXPECT_EQ(readBytes(aside), cut);
    EXPECT_TRUE(recoveryOf(path).empty());
    // Never loaded: the window shows the file.
    EXPECT_EQ(cassettes().size(), 1u);
    EXPECT_FALSE(frame->isModified());
}

TEST_F(SafetyTest, VersionsAreKeptPrunedListedAndOpened) {
    const std::string path = writeFile("verze.rlo", catalogueOf({}));
    start({path});
    failOnAnyDialog();
    const int saves = kVersionsKept + 2;
    for (int i = 1; i <= saves; ++i) {
        clearModalAnswers();
        addCassette(frame, "K");
        failOnAnyDialog();
        save(frame);
        // Saving again what is on disk keeps nothing.
        save(frame);
    }
    clearModalAnswers();
    const std::string folder = versionFolderFor(canonicalPath(path.c_str()));
    std::vector<VersionInfo> kept = listVersions(folder, true);
    ASSERT_EQ(int(kept.size()), kVersionsKept);
    // Newest first: the file as the last save found it; the two oldest are gone.
    for (int i = 0; i < kVersionsKept; ++i)
        EXPECT_EQ(kept[size_t(i)].cassettes, saves - 1 - i);

    Seen listed;
    int rows = 0;
    QStringList firstRow;
    whenModal([&](QWidget* dialog) {
        listed.caption = dialog->windowTitle();
        auto* table = dialog->findChild<QTableWidget*>();
        ASSERT_NE(table, nullptr);
        rows = table->rowCount();
        for (int c = 0; c < 3; ++c)
            firstRow << table->item(0, c)->text();
        table->selectRow(2);
        clickText(dialog, "Otevřít");
    });
    frame->action(40035)->trigger();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(listed.caption, QString::fromUtf8("Starší verze"));
    EXPECT_EQ(rows, kVersionsKept);
    EXPECT_EQ(firstRow.value(1), QString::number(saves - 1));
    EXPECT_EQ(firstRow.value(2), QStringLiteral("0"));
    EXPECT_EQ(firstRow.value(0), QDateTime::fromMSecsSinceEpoch(kept[0].modifiedNs / 1000000)
                                     .toString(QStringLiteral("d. M. yyyy H:mm:ss")));
    // Opened as the catalogue under its own name, unsaved, so that Save restores it.
    EXPECT_EQ(int(cassettes().size()), saves - 3);
    EXPECT_TRUE(frame->isModified());
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: ") + QString::fromUtf8(path.c_str()) + QLatin1Char('*'));
    const std::vector<unsigned char> chosen = readBytes(kept[2].path);
    failOnAnyDialog();
    save(frame);
    clearModalAnswers();
    EXPECT_EQ(readBytes(path), chosen);
}

TEST_F(SafetyTest, VersionsThatCannotBeWrittenNeverStopTheSaveAndAreToldOnce) {
    TempDir data;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string restore = old != nullptr ? old : "";
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    writeBytes(data.file("Ralo"), {}); // a file where the folder should be
    const std::string path = writeFile("plny.rlo", catalogueOf({"A"}));
    start({path});
    addCassette(frame, "B");
    Seen told;
    whenModal([&](QWidget* box) {
        told = see(box);
        acceptDialog(box);
    });
    save(frame);
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(readBytes(path), catalogueOf({"A", "B"}));
    EXPECT_FALSE(frame->isModified());
    EXPECT_TRUE(told.text.contains(QString::fromUtf8("Starší verzi seznamu se nepodařilo uložit")))
        << told.text.toStdString();
    addCassette(frame, "C");
    failOnAnyDialog();
    save(frame);
    clearModalAnswers();
    EXPECT_EQ(readBytes(path), catalogueOf({"A", "B", "C"}));
    setenv("XDG_DATA_HOME", restore.c_str(), 1);
}

TEST_F(SafetyTest, AFailedSaveAsKeepsTheOldName) {
    const std::string path = writeFile("stary.rlo", catalogueOf({"A"}));
    start({path});
    addCassette(frame, "B");
    answerFileDialog(dir.file("chybi/novy.rlo"));
    whenModal(acceptDialog); // the failure
    frame->action(40004)->trigger();
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: ") + QString::fromUtf8(path.c_str()) + QLatin1Char('*'));
    // Ctrl+S aims at the old file, without a file dialog.
    failOnAnyDialog();
    save(frame);
    clearModalAnswers();
    EXPECT_EQ(readBytes(path), catalogueOf({"A", "B"}));
    EXPECT_FALSE(frame->isModified());
}

namespace {

// Every cassette of a file that must load whole, or -1.
int wholeCount(const std::string& path) {
    CCatalog catalog;
    catalog.fileName.assign(path.c_str());
    const LoadResult loaded = catalog.load();
    EXPECT_EQ(loaded.status, LoadStatus::Ok) << path;
    return loaded.status == LoadStatus::Ok ? catalog.cassettes.itemCount : -1;
}

// Runs the saving child on path until it has written `until` progress marks (or, with a mark, up to
// it), then kills it. What it wrote.
QByteArray runAndKill(const std::string& path, int rounds, int until, char mark = 0) {
    QProcess process;
    process.start(QString::fromLocal8Bit(qgetenv("RALO_BINARY_DIR")) +
                      QStringLiteral("/tests/app/ralo_save_child"),
                  {QString::fromUtf8(path.c_str()), QString::number(rounds)});
    EXPECT_TRUE(process.waitForStarted(-1));
    QByteArray seen;
    while ((mark != 0 ? !seen.contains(mark) : seen.size() < until) && process.waitForReadyRead(-1))
        seen += process.readAllStandardOutput();
    ::kill(pid_t(process.processId()), SIGKILL);
    process.waitForFinished(-1);
    seen += process.readAllStandardOutput();
    // Killed, not ended on its own (a failed save ends it with a code).
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit)
        << seen.toStdString() << " exit " << process.exitCode();
    return seen;
}

} // namespace

TEST_F(SafetyTest, AKilledSaveNeverLeavesADamagedRecoveryCopyOrVersion) {
    const std::string path = writeFile("zabity.rlo", catalogueOf({"Zacatek"}));
    const std::string versions = versionFolderFor(canonicalPath(path.c_str()));
    // Killed at once, and after one, two ... steps: inside a recovery copy, a version or the save itself.
    for (int steps : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(steps);
        const QByteArray seen = runAndKill(path, 1000, steps);
        // The lock of the child killed before was a dead program's: taken over without a word.
        EXPECT_FALSE(seen.contains('E')) << seen.toStdString();
        EXPECT_GT(wholeCount(path), 0);
        for (const RecoveryEntry& entry : listRecovery(recoveryFolder()))
            if (entry.hasCopy) {
                EXPECT_GT(wholeCount(entry.copyPath()), 0);
            }
        for (const VersionInfo& version : listVersions(versions, true))
            EXPECT_EQ(version.status, LoadStatus::Ok) << version.path;
    }
    EXPECT_FALSE(listVersions(versions, false).empty());

    // Killed with unsaved changes in its recovery copy: the next start takes the dead program's lock
    // silently and offers the copy, which restores what the child had.
    runAndKill(path, 1, 0, 'h');
    const std::vector<RecoveryEntry> left = recoveryOf(path);
    ASSERT_EQ(left.size(), 1u);
    const std::vector<unsigned char> unsaved = readBytes(left[0].copyPath());
    const int onDisk = wholeCount(path);
    Seen offer;
    whenModal([&](QWidget* box) {
        offer = see(box);
        acceptDialog(box);
    });
    failOnAnyDialog();
    start({path});
    clearModalAnswers();
    EXPECT_TRUE(offer.text.startsWith(QString::fromUtf8("Ralo 3 nebylo řádně ukončeno.")))
        << offer.text.toStdString();
    EXPECT_EQ(int(cassettes().size()), onDisk + 1000);
    save(frame);
    EXPECT_EQ(readBytes(path), unsaved);
}

TEST_F(SafetyTest, UndoingBackToTheSavedStateLeavesNoRecoveryCopy) {
    const std::string path = writeFile("zpet.rlo", catalogueOf({"A"}));
    start({path});
    addCassette(frame, "B");
    TestTimer::advance(kRecoveryDelayMs);
    ASSERT_EQ(recoveryOf(path).size(), 1u);
    frame->action(40033)->trigger(); // Zpět
    ASSERT_FALSE(frame->isModified());
    TestTimer::advance(kRecoveryDelayMs);
    EXPECT_TRUE(recoveryOf(path).empty());
    EXPECT_FALSE(frame->safetyNet().recoveryPending());
}

TEST_F(SafetyTest, RecoveryCopyThatCannotBeWrittenIsToldOnce) {
    TempDir state;
    const char* old = std::getenv("XDG_STATE_HOME");
    const std::string restore = old != nullptr ? old : "";
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    writeBytes(state.file("Ralo"), {}); // a file where the folder should be
    const std::string path = writeFile("bez-kopie.rlo", catalogueOf({"A"}));
    start({path});
    addCassette(frame, "B");
    Seen told;
    whenModal([&](QWidget* box) {
        told = see(box);
        acceptDialog(box);
    });
    TestTimer::advance(kRecoveryDelayMs);
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_TRUE(told.text.contains(QString::fromUtf8("Záložní kopii neuložených změn se nepodařilo zapsat")))
        << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(QString::fromUtf8(state.file("Ralo/recovery").c_str())))
        << told.text.toStdString();
    // Once a run: the next change and the next copy say nothing, and the work can still be saved.
    addCassette(frame, "C");
    failOnAnyDialog();
    TestTimer::advance(kRecoveryDelayMs);
    save(frame);
    clearModalAnswers();
    EXPECT_EQ(readBytes(path), catalogueOf({"A", "B", "C"}));
    setenv("XDG_STATE_HOME", restore.c_str(), 1);
}
