#pragma once

#include "app/catalogapp.h"
#include "app/mainframe.h"
#include "tests/model/catalogbytes.h"
#include "tests/support/modal.h"
#include "tests/support/tempdir.h"

#include <QMessageBox>

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class QTableView;

// One KL_KAZ_CHANGED as the frame received it.
struct ChangeMessage {
    int wParam;
    CCassette* cassette;
    bool inCatalog; // the cassette was still in the catalogue while the frame handled the message
};

// Watches the frame's window messages before the frame handles them.
class MessageSpy : public QObject {
public:
    MessageSpy(QObject* frame, CCatalog* catalog);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::vector<ChangeMessage> changes;
    int selectRequests = 0;

private:
    CCatalog* catalog;
};

// Starts the program for real in a fresh folder that is both the start-up directory and the place of
// the test's catalogue files.
class AppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Constructs the application (settings from this folder) without starting it.
    CCatalogApp& makeApp();
    // `ralo args...`; the window is shown and active afterwards.
    CMainFrame* start(const std::vector<std::string>& args = {});
    std::string writeFile(const std::string& name, const std::vector<unsigned char>& bytes);

    // A key to the widget that has the focus in the frame (the frame itself when none).
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void showTab(int index);

    QString title() const;
    // The cassettes of the catalogue, in catalogue order.
    std::vector<CCassette*> cassettes() const;
    // The film list's rows and the panel's rows as shown, as pointers.
    std::vector<CFilm*> filmRows() const;
    std::vector<CCassette*> panelRows() const;
    // Text of a cell of the film list or the cassette list as shown.
    QString filmCell(int row, int column) const;
    QString panelCell(int row, int column) const;
    void selectPanelRows(const std::vector<int>& rows);
    void clickHeader(QTableView* view, int column);

    TempDir dir;
    std::unique_ptr<CCatalogApp> app;
    CMainFrame* frame = nullptr;
    std::unique_ptr<MessageSpy> spy;

private:
    // A dialog nobody answers would wait for ever: fail the test and close it instead.
    QTimer watchdog;
    QPointer<QWidget> unansweredDialog;
};

// A UTF-8 literal as the code page 1250 bytes that files and records hold.
std::string cp1250(const char* utf8);
// Runs fn from the event loop, so a dialog it opens does not block the answer that opened it.
void later(std::function<void()> fn);
// A queued answer that fails the test: any dialog still opening after the expected ones.
void failOnAnyDialog();
void clickControl(QWidget* dialog, int id);
void setEditText(QWidget* dialog, int id, const QString& text);

// The answers a new or changed cassette takes in the cassette dialog: label, then films added through
// Insert in the dialog's film list, then OK (or Cancel).
struct FilmInput {
    QString title;
    QString end; // as typed into the end field
    QString genre;
    bool standardPlay = true;
};
void answerCassetteDialog(const QString& label, const std::vector<FilmInput>& films, bool ok = true);
// A file dialog: the path is typed in and confirmed; an empty path cancels. afterAccept runs once the
// dialog has been accepted, before its caller goes on (to take away the folder chosen, say).
void answerFileDialog(const std::string& path, std::function<void()> afterAccept = {});
// Cassettes 1..n, cassette k holding k films of 10 minutes each.
CatalogBytes numbered(int count);
