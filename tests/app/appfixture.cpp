/*
 * Lets tests drive the real application with synthetic clicks and keys while prepared answers deal
 * with its dialogs. A modal dialog blocks the call that opened it, so answers must be queued with
 * whenModal() before the step that opens the dialog, in the order the dialogs will appear.
 * AppTest::start() creates the application, frame and spy that most other fixture methods rely on,
 * and TearDown() removes them. A watchdog timer turns a dialog without an answer into a test
 * failure.
 */
#include "tests/app/appfixture.h"

#include "platform/appidentity.h"
#include "platform/controlid.h"
#include "platform/cp1250.h"
#include "platform/windowmessages.h"
#include "settings/settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>

// The catalogue is only pointed to and must stay valid while the frame receives messages. Qt
// removes the filter by itself when the spy is destroyed.
MessageSpy::MessageSpy(QObject* frame, CCatalog* catalog) : catalog(catalog) {
    frame->installEventFilter(this);
}

bool MessageSpy::eventFilter(QObject*, QEvent* event) {
    if (event->type() == KL_KAZ_CHANGED) {
        auto* message = static_cast<WindowMessageEvent*>(event);
        // Looked up now, before the frame handles the message, because the handling may change the
        // catalogue.
        changes.push_back(
            {message->wParam, message->lParam, catalog->cassettes.indexOf(message->lParam) >= 0});
    } else if (event->type() == RLFW_SEL_KAZ) {
        ++selectRequests;
    }
    // Lets the event go on to the frame; returning true would swallow it and change the behaviour
    // under test.
    return false;
}

void AppTest::SetUpTestSuite() {
    registerWindowMessages();
    setApplicationIdentity();
}

void AppTest::SetUp() {
    // Window state a test left in the run's config folder must not reach the next test.
    QSettings().clear();
    // Has to come before makeApp(), which takes its settings from this folder.
    startupDirectory.assign(dir.path().c_str());
    // Answers run within one pass of the event loop; a dialog that stays up with none left over two
    // checks has no answer coming.
    watchdog.setInterval(500);
    QObject::connect(&watchdog, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        // Needs the same dialog on two checks in a row with no answer queued: one first seen at
        // 500 ms is closed at 1000 ms. The remembered pointer is a QPointer, which turns null when
        // its dialog is destroyed, so a new dialog at the same address is not mistaken for the old
        // one.
        if (modal != nullptr && pendingModalAnswers() == 0 && modal == unansweredDialog.data()) {
            ADD_FAILURE() << "dialog left unanswered: " << modal->windowTitle().toStdString() << " "
                          << messageText(modal).toStdString();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
        // Null when no dialog is open, which starts the count afresh.
        unansweredDialog = modal;
    });
    watchdog.start();
}

// The spy goes before the application because it points into the application's catalogue. The
// frame pointer came from the application too, so it is cleared once that is gone.
void AppTest::TearDown() {
    watchdog.stop();
    clearModalAnswers();
    spy.reset();
    app.reset();
    frame = nullptr;
}

// Creates the application on the first call and returns the same one afterwards, so a test can
// prepare it before start() runs it.
CCatalogApp& AppTest::makeApp() {
    if (app == nullptr)
        app = std::make_unique<CCatalogApp>();
    return *app;
}

CMainFrame* AppTest::start(const std::vector<std::string>& args) {
    makeApp();
    // The program name takes index 0, so one argument gives a count of 2. The array only borrows
    // the characters of args, which outlive the call.
    std::vector<const char*> argv{"ralo"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    EXPECT_TRUE(app->InitInstance(int(argv.size()), argv.data()));
    frame = app->mainFrame();
    // Attached after InitInstance(), so messages sent during start-up are not recorded.
    spy = std::make_unique<MessageSpy>(frame, &app->catalogue());
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
    return frame;
}

std::string AppTest::writeFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string path = dir.file(name);
    writeBytes(path, bytes);
    return path;
}

void AppTest::press(int key, Qt::KeyboardModifiers modifiers) {
    // A desktop gives the activation back to the frame when a dialog closes; offscreen does not.
    if (QApplication::activeWindow() != frame) {
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
    }
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr || target->window() != frame)
        target = frame;
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

void AppTest::showTab(int index) {
    // A click on the tab, as the user does it.
    QTabBar* bar = frame->tabWidget()->tabBar();
    // tabRect() is in the tab bar's own coordinates, so the click has to go to the bar and not to
    // the tab widget.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    ASSERT_EQ(frame->tabWidget()->currentIndex(), index);
}

QString AppTest::title() const {
    return frame->windowTitle();
}

std::vector<CCassette*> AppTest::cassettes() const {
    std::vector<CCassette*> result;
    for (auto* node = app->catalogue().cassettes.first; node != nullptr; node = node->nextNode)
        result.push_back(node->item);
    return result;
}

std::vector<CFilm*> AppTest::filmRows() const {
    return frame->films()->rows();
}

// Asks the panel where each catalogue cassette is shown and stores it at that index, so the result
// follows the display order. A row that no cassette claims stays null, and a cassette without a
// row in range is left out.
std::vector<CCassette*> AppTest::panelRows() const {
    const int count = frame->panel()->listCtrl()->model()->rowCount();
    std::vector<CCassette*> rows(size_t(count), nullptr);
    for (CCassette* cassette : cassettes()) {
        const int row = frame->panel()->findCassetteRow(cassette);
        if (row >= 0 && row < count)
            rows[size_t(row)] = cassette;
    }
    return rows;
}

QString AppTest::filmCell(int row, int column) const {
    const QAbstractItemModel* model = frame->films()->listCtrl()->model();
    return model->index(row, column).data().toString();
}

QString AppTest::panelCell(int row, int column) const {
    const QAbstractItemModel* model = frame->panel()->listCtrl()->model();
    return model->index(row, column).data().toString();
}

void AppTest::selectPanelRows(const std::vector<int>& rows) {
    QTableView* view = frame->panel()->listCtrl();
    QItemSelectionModel* selection = view->selectionModel();
    // Needed because Select adds to what is selected already; with an empty list nothing stays
    // selected.
    selection->clearSelection();
    for (int row : rows)
        selection->select(view->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void AppTest::clickHeader(QTableView* view, int column) {
    QHeaderView* header = view->horizontalHeader();
    // The position is relative to the viewport and allows for horizontal scrolling, hence the
    // click on the viewport. A section at 100 that is 80 wide is hit at x = 140, away from the
    // edges where a drag would resize it.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

std::string cp1250(const char* utf8) {
    return toCp1250(QString::fromUtf8(utf8)).toStdString();
}

void later(std::function<void()> fn) {
    QTimer::singleShot(0, std::move(fn));
}

void failOnAnyDialog() {
    // If no dialog opens, the answer just stays queued until TearDown() clears it, and the test
    // does not fail.
    whenModal([](QWidget* dialog) {
        ADD_FAILURE() << "unexpected dialog: " << dialog->windowTitle().toStdString() << " "
                      << messageText(dialog).toStdString();
        rejectDialog(dialog);
    });
}

void clickControl(QWidget* dialog, int id) {
    auto* button = findControl<QAbstractButton>(dialog, id);
    // Ends only this helper on failure; the calling test carries on.
    ASSERT_NE(button, nullptr) << "no button " << id;
    button->click();
}

void setEditText(QWidget* dialog, int id, const QString& text) {
    QObject* control = findByControlId(dialog, id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // Taking the focus first makes the field left behind see a focus loss, as when a user
        // moves on.
        edit->setFocus();
        edit->setText(text);
    } else if (auto* box = qobject_cast<QComboBox*>(control)) {
        box->setFocus();
        box->setEditText(text);
    } else {
        ADD_FAILURE() << "no edit field " << id;
    }
}

namespace {

void nextFilmOrClose(QWidget* dialog, bool moreFilms, bool ok) {
    if (moreFilms) {
        QWidget* list = qobject_cast<QWidget*>(findByControlId(dialog, 1010));
        ASSERT_NE(list, nullptr);
        later([list] { QTest::keyClick(list, Qt::Key_Insert); });
    } else {
        clickControl(dialog, ok ? 1 : 2);
    }
}

} // namespace

// Queues 1 + 2n answers for n films: one for the cassette dialog, then for each film one for the
// film dialog and one for the cassette dialog once it is back. Two films give label and Insert,
// first film, Insert, second film, then OK or Cancel.
void answerCassetteDialog(const QString& label, const std::vector<FilmInput>& films, bool ok) {
    whenModal([label, more = !films.empty(), ok](QWidget* dialog) {
        setEditText(dialog, 1008, label);
        nextFilmOrClose(dialog, more, ok);
    });
    for (size_t i = 0; i < films.size(); ++i) {
        // Copied into the answer, which may run after the caller's vector is gone.
        const FilmInput film = films[i];
        whenModal([film](QWidget* dialog) {
            setEditText(dialog, 1015, film.title);
            setEditText(dialog, 1017, film.genre);
            clickControl(dialog, film.standardPlay ? 1018 : 1019);
            // The end is typed last, so OK takes it over from the focused field.
            setEditText(dialog, 1016, film.end);
            clickControl(dialog, 1);
        });
        whenModal([more = i + 1 < films.size(), ok](QWidget* dialog) { nextFilmOrClose(dialog, more, ok); });
    }
}

void answerFileDialog(const std::string& path, std::function<void()> afterAccept) {
    whenModal([path, afterAccept](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr) << "expected a file dialog, got " << dialog->windowTitle().toStdString();
        if (path.empty()) {
            files->reject();
            return;
        }
        files->selectFile(QString::fromUtf8(path.c_str()));
        // From the event loop: a question the dialog asks (overwrite) is answered by the next answer.
        later([files, afterAccept] {
            // accept() is protected in QFileDialog but public in QDialog; being virtual, it still
            // runs the file dialog's version.
            static_cast<QDialog*>(files)->accept();
            if (afterAccept)
                afterAccept();
        });
    });
}

// Each film starts where the one before ends: 0 to 600, then 600 to 1200. A count of 3 gives 1 + 2
// + 3 = 6 films, and 0 gives a catalogue with no cassettes.
CatalogBytes numbered(int count) {
    CatalogBytes b;
    b.magic().i32(count);
    for (int k = 1; k <= count; ++k) {
        b.cassette(k, "Kazeta " + std::to_string(k), 240, k);
        for (int f = 0; f < k; ++f)
            b.film("Film " + std::to_string(k) + "." + std::to_string(f), f * 600, f * 600 + 600, 1, "");
    }
    return b;
}
