#pragma once

#include "cassettes/cassettepanel.h"
#include "films/filmlistwnd.h"
#include "model/catalog.h"
#include "model/text.h"

#include <QMainWindow>
#include <QString>
#include <memory>

class CCatalogApp;
class CSettings;
class CatalogHistory;
class SafetyNet;
struct FileStamp;
class ListFilter;
class QAction;
class QLineEdit;
class QTabWidget;
class QToolBar;

// The main window: menu, shortcuts, a toolbar in the tab row and the two tabs "Kazety" and "Filmy". It
// owns the unsaved-changes flag and the title, and runs the file, find, output and settings commands.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(CCatalog* catalog, CSettings* settings);
    ~CMainFrame() override;

    // Makes the application's frame, wires it to the catalogue and settings, builds and shows it; the
    // extents, where given, are those of every cassette of the catalogue (its load measured them).
    static bool startMainWindow(CCatalogApp& app, const CassetteExtents* loadedExtents = nullptr);
    bool createChildren(const CassetteExtents* loadedExtents = nullptr);
    void updateTitle();
    // The action of a command id (40001 ...), null when there is none.
    QAction* action(int commandId) const;

    // File commands. confirmSave is false when the caller must stop: the user cancelled, or said "Ano"
    // and the save did not happen.
    bool confirmSave();
    void onNew();
    void onOpen();
    void onSave();
    void onSaveAs();
    // After a catalogue was loaded: a file that could not be read whole (or at all) is reported, and the
    // next Save asks before overwriting it.
    void noteLoadResult(LoadStatus status, int error);
    // The catalogue is now what its file holds (a save): undoing back to here clears modified again.
    void markSaved();
    // Another catalogue (New, Open): the history is emptied and the catalogue is unmodified.
    void forgetHistory();

    // Undo and redo of the last change of the catalogue ("S&eznam").
    void onUndo();
    void onRedo();
    // The catalogue in memory came from its file, whose stamp was taken before the load: tells the user
    // when another running copy has it open, and offers a recovery copy a crashed run left for it.
    void catalogueLoaded(const FileStamp& stamp);

    // The safety net (filecommands.cpp). On activation: a file written by someone else while nothing was
    // edited here is offered to be loaded again.
    void checkFileOnDisk();
    void offerRecovery();
    // The recovery timer's end: the unsaved changes go into the recovery copy.
    void writeRecovery();
    // "Soubor > Starší verze...".
    void onVersions();
    SafetyNet& safetyNet() const { return *safety; }

    // Find.
    void onFind();
    void onFindNext();
    void runSearch();

    // Output and settings.
    void onExport();
    // The catalogue in and out of spreadsheets, and its overview (app/csvcommands.cpp).
    void onExportCsv();
    void onImportCsv();
    void onOverview();
    // "Kam nahrát...": the cassettes with room for a recording; the one chosen is selected in "Kazety".
    void onWhereToRecord();
    void onCopy();
    void onPrintFilmList();
    void onPrintLabels();
    void onPreviewFilmList();
    void onPreviewLabels();
    void onSettings();
    void onHelp();
    void onAbout();

    // What the output commands' helpers read.
    CCatalog& catalogue() const { return *catalog; }
    CSettings& programSettings() const { return *settings; }

    void onCatalogChanged(int wParam, CCassette* cassette);
    void onSelectCassette(CCassette* cassette);

    // The unsaved-changes flag, the two tabs and the bars, for the output commands' helpers and tests.
    bool isModified() const { return modified; }
    CCassettePanel* panel() const { return cassettePanel; }
    // The catalogue's edit path: every change of its content goes through it, as one undo step.
    CatalogHistory* catalogHistory() const { return history; }
    CFilmListWnd* films() const { return filmList; }
    QTabWidget* tabWidget() const { return tabs; }
    QToolBar* toolBarWidget() const { return toolBar; }
    // The filter field above both tabs ("Filtr") and what it does.
    QLineEdit* filterField() const { return filterEdit; }
    ListFilter* listFilter() const { return filter; }
    // "Seznam > Řadit podle": one checkable item per column of the list shown, made anew each time the
    // menu opens.
    QMenu* sortMenu() const { return sortByMenu; }
    void fillSortMenu();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createToolBar();
    QAction* addCommand(QMenu* menu, const QString& text, int commandId, void (CMainFrame::*handler)());
    bool panelShown() const;
    void onTabChanged();
    void listCommand(void (CCassettePanel::*command)());
    void updateUndoActions();
    QString displayFileName() const;
    // Save and Save As: true when the catalogue is in its file afterwards.
    bool saveCatalogue();
    bool saveCatalogueAs();
    // The write itself, once the questions are answered.
    bool storeCatalogue();
    // Loads path as the open catalogue (Open, and loading it again).
    void openCatalogue(const QString& path);
    // Puts loaded's cassettes and name in the catalogue's place; the old ones and the memory they held
    // are let go of (New passes an empty catalogue).
    void showLoaded(CCatalog& loaded, bool asModified);
    void reportLoadProblem(const QString& path, LoadStatus status, int error);
    void restoreWindowState();
    void saveWindowState() const;

    CCatalog* catalog = nullptr;
    CSettings* settings = nullptr;
    QMenu* sortByMenu = nullptr;
    bool modified = false;
    CatalogHistory* history = nullptr;
    // The two tabs, children of the tab widget.
    CCassettePanel* cassettePanel = nullptr;
    CFilmListWnd* filmList = nullptr;
    QTabWidget* tabs = nullptr;
    QToolBar* toolBar = nullptr;
    QLineEdit* filterEdit = nullptr;
    ListFilter* filter = nullptr;

    CText searchText;
    int searchOptions = 0;
    bool searchFromStart = true;

    // The open file was damaged, unreadable or no catalogue: saving over it needs the user's yes.
    bool askBeforeOverwrite = false;
    LoadStatus openedStatus = LoadStatus::Ok; // what loading the open file found

    // Where the next Open starts: the current directory at start, then the folder of the last file
    // chosen in a catalogue dialog. The process's directory itself is left alone, so a relative name
    // from the command line keeps meaning the same file.
    QString browseFolder;

    std::unique_ptr<SafetyNet> safety;
    bool checkingDisk = false; // the reload question is up
};
