#pragma once

#include "cassettes/cassetterows.h"
#include "cassettes/cataloghistory.h"
#include "model/catalogeditor.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <unordered_set>
#include <vector>

class CCatalog;
class CCassette;
class CSettings;
class CassetteForm;
class QTableView;
class QPushButton;
class QSplitter;
class CassetteRowModel;
class ReportColumns;

// The "Kazety" tab: the cassette list (control 1006), a read-only detail pane under it and four icon
// buttons. Every committed change goes through the catalogue's history, which reports it to the frame
// with KL_KAZ_CHANGED; the rows follow what the history tells its listeners, undo and redo included.
class CCassettePanel : public QWidget, private CatalogListener {
    Q_OBJECT
public:
    // Made as a child of parent, on the catalogue and settings it shows, changing the catalogue through
    // history (the frame's); without one the panel keeps a history of its own whose messages go to
    // frame. The panel is the cassette panel (control 108) from the start. Where the extents of every
    // cassette of the catalogue are known (a load measured them), the first fill takes them.
    CCassettePanel(CCatalog* catalog, CSettings* settings, QObject* frame, QWidget* parent,
                   CatalogHistory* history = nullptr, const CassetteExtents* knownExtents = nullptr);
    ~CCassettePanel() override;

    CatalogHistory* catalogHistory() const { return history; }
    // Every cassette of the catalogue, in its order; known, when given, are the extents of them all.
    void fillAll(const CassetteExtents* known = nullptr);
    void onNewCassette();
    void onChangeCassette();
    void onDeleteCassette();
    // The confirmed part of onDeleteCassette: one step that takes the rows' cassettes out, each
    // announced while it is in the catalogue; their rows leave together at the end.
    void deleteCassettes(const std::vector<int>& rows);
    void selectCassette(CCassette* cassette);
    // Only these rows selected, the first of them current and in view; the pane shows it.
    void selectCassettes(const std::vector<CCassette*>& cassettes);
    int findCassetteRow(const CCassette* cassette) const;
    std::vector<CCassette*> getSelectedCassettes() const;
    int findFilm(const char* text, int matchOptions, bool fromStart);
    void sortByColumn(int column);

    // The filter. Every cassette of the list in its order: the rows shown, or while a filter hides some,
    // every cassette in the order of the last sort.
    std::vector<CCassette*> fullRows() const;
    // Shows exactly these cassettes; filtered says that they are some of the whole list, and the
    // columns keep the widths the whole list gave them. The cassettes
    // selected before stay selected where they are still shown; the pane keeps only a shown one.
    void showRows(std::vector<CCassette*> rows, bool filtered);
    bool isFiltered() const { return filtered; }
    // The label sorts in Czech order instead of byte order; a list sorted by it is sorted again.
    void setCzechOrder(bool czech);
    // The column of the last sort, -1 for catalogue order.
    int sortedBy() const { return sortColumn; }

    QTableView* listCtrl() const { return list; }
    CassetteForm* detail() const { return detailPane; }

Q_SIGNALS:
    void findRequested(); // the find button: command 40016 for the frame
    void filled();        // fillAll made the rows every cassette again

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeEvent(QCloseEvent* event) override;
    // What the history tells: cassettes that were announced and did not come back have left; the rows of
    // those that came back are put in at the end of the edit.
    void editStarting() override;
    void cassetteAboutToChange(CCassette& cassette) override;
    void cassetteChanged(CCassette& cassette) override;
    void editFinished() override;
    QPushButton* makeButton(int id, int icon, const char* utf8Tip, std::function<void()> action);
    void followRow(int row);
    void selectRow(int row);
    int firstSelectedRow() const;
    std::vector<int> selectedRows() const; // ascending
    // The widths from the extents: measureAll takes them from every row anew, an edit widens them by
    // the cassettes it brought.
    void measureAll();
    void fitColumns();

    // The list, its model, the pane and the buttons.
    void createWindow(const CassetteExtents* knownExtents);

    CCatalog* catalog = nullptr;
    CSettings* settings = nullptr;
    QObject* frame = nullptr;
    QPointer<CatalogHistory> history;
    // The cassettes the edit under way announced, and those it reported changed, in order.
    std::vector<CCassette*> announced;
    std::vector<CCassette*> arrived;
    QTableView* list = nullptr;
    CassetteRowModel* model = nullptr;
    ReportColumns* columns = nullptr;
    CassetteExtents extents;
    QSplitter* splitter = nullptr;
    CassetteForm* detailPane = nullptr;
    bool followPaused = false;
    int sortColumn = -1; // the last sort; -1 for catalogue order
    bool czechOrder = false;
    bool filtered = false;
};
