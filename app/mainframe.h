#pragma once

#include "cassettes/cassettepanel.h"
#include "films/filmlistwnd.h"
#include "model/text.h"

#include <QMainWindow>
#include <QString>

class CCatalog;
class CCatalogApp;
class CSettings;
class QAction;
class QTabWidget;
class QToolBar;

// The main window: menu, shortcuts, a toolbar in the tab row and the two tabs "Kazety" and "Filmy". It
// owns the unsaved-changes flag and the title, and runs the file, find, output and settings commands.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Makes the application's frame, wires it to the catalogue and settings, builds and shows it.
    static bool startMainWindow(CCatalogApp& app);
    bool createChildren();
    void updateTitle();
    // The action of a command id (40001 ...), null when there is none.
    QAction* action(int commandId) const;

    // File commands.
    bool confirmSave();
    void onNew();
    void onOpen();
    void onSave();
    void onSaveAs();
    // After the catalogue was opened: a file that could not be read whole is reported, and the next
    // Save asks before overwriting it.
    void noteLoadResult();

    // Find.
    void onFind();
    void onFindNext();
    void runSearch();

    // Output and settings.
    void onExport();
    void onCopy();
    void onPrintFilmList();
    void onPrintLabels();
    void onPreviewFilmList();
    void onPreviewLabels();
    void onSettings();
    void onAbout();

    void onCatalogChanged(int wParam, CCassette* cassette);
    void onSelectCassette(CCassette* cassette);

    bool modified = false;
    CCatalog* catalog = nullptr;
    CSettings* settings = nullptr;
    CCassettePanel cassettePanel;
    CFilmListWnd filmList;
    QTabWidget* tabs = nullptr;
    QToolBar* toolBar = nullptr;

    CText searchText;
    int searchOptions = 0;
    bool searchFromStart = true;

    // The open file was damaged or unreadable: saving over it needs the user's yes.
    bool askBeforeOverwrite = false;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createToolBar();
    QAction* addCommand(QMenu* menu, const QString& text, int commandId, void (CMainFrame::*handler)());
    bool panelShown() const;
    void listCommand(void (CCassettePanel::*command)());
    QString displayFileName() const;

    // Where the next Open starts: the current directory at start, then the folder of the last file
    // chosen in a catalogue dialog. The process's directory itself is left alone, so a relative name
    // from the command line keeps meaning the same file.
    QString browseFolder;
};
