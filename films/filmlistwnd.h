#pragma once

#include "model/filmrow.h"

#include <QWidget>
#include <unordered_map>
#include <vector>

class CCatalog;
class CCassette;
class CFilm;
class CSettings;
class QTableView;
class FilmRowModel;
class ReportColumns;

// The "Filmy" tab: one read-only row per film of the catalogue. Rows are film pointers; texts are made
// when the view asks for them.
class CFilmListWnd : public QWidget {
    Q_OBJECT
public:
    // Made as a child of parent, hidden, on the catalogue and settings it shows, with the list (control
    // 1101) in this window (control 1000) filled; frame (the parent when null) receives RLFW_SEL_KAZ.
    CFilmListWnd(CCatalog* catalog, CSettings* settings, QObject* frame, QWidget* parent);
    ~CFilmListWnd() override;
    void fillAll();
    // KL_KAZ_CHANGED: removeRows drops the cassette's film rows, else rewrites or appends them. Between
    // beginChanges and endChanges (one edit of the catalogue) the rows change together at the end, so
    // deleting or bringing back n cassettes costs about one pass over the rows; outside, at once.
    void onCassetteChanged(CCassette* cassette, bool removeRows);
    void beginChanges();
    void endChanges();
    int findFilmRow(const CFilm* film);
    void selectFilm(const CFilm* film);
    std::vector<CFilm*> getSelectedFilms();
    // The same with each row's cassette, in the list's order.
    std::vector<FilmRow> getSelectedFilmRows();
    int findFilm(const char* text, int matchOptions, bool fromStart);
    // A header click: column 3 ("kazeta") refills in catalogue order, the others sort ascending.
    void sortByColumn(int column);

    // The rows in the order shown; null for a row waiting to leave inside an edit.
    const std::vector<CFilm*>& rows();
    // The same with each row's cassette, as the preview shows them.
    const std::vector<FilmRow>& shownFilmRows();
    int rowCount();
    // The view, with its rows.
    QTableView* listCtrl();

    // The filter. Every row of the list in its order: the rows shown, or while a filter hides some, every
    // film in the order of the last sort.
    std::vector<FilmRow> fullRows();
    // Shows exactly these rows; filtered says that they are some of the whole list, and the columns
    // keep the widths the whole list gave them. The films selected before stay selected where they are
    // still shown.
    void showRows(std::vector<FilmRow> rows, bool filtered);
    bool isFiltered() const { return filtered; }
    // The column of the last sort, -1 for catalogue order.
    int sortedBy() const { return sortColumn; }
    // Title and genre sort in Czech order instead of byte order; a list sorted by one is sorted again.
    void setCzechOrder(bool czech);
    // What export and printing take: every film in the list's order, also while a filter hides some,
    // each with its cassette, so that nothing is looked up.
    std::vector<FilmRow> outputFilmRows();

Q_SIGNALS:
    // fillAll made the rows every film again.
    void filled();

protected:
    // Double clicks on the list's viewport, also below the last row where the view reports nothing.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void selectRow(int row);
    std::vector<int> selectedRows() const; // ascending, each once
    // Runs a change of the model; if it reset the model, the films selected before are selected again.
    template <typename Change> void keepSelection(Change change);
    void sendSelectCassette(int row);
    void fitColumns();
    // Every film of the catalogue into the model, and the widths for them.
    void fillRows();
    // fillRows where fillAll left it for later.
    void ensureRows();

    // The list and its model, then fillAll.
    void createWindow();

    CCatalog* catalog = nullptr;
    CSettings* settings = nullptr;
    QTableView* list = nullptr;
    FilmRowModel* model = nullptr;
    ReportColumns* columns = nullptr;
    QObject* frame = nullptr; // receives RLFW_SEL_KAZ
    int changesOpen = 0;      // beginChanges without its endChanges yet
    int sortColumn = -1;      // the last sort; -1 for catalogue order
    bool filtered = false;
    bool czechOrder = false;
    bool rowsWanted = false;      // fillAll ran while the list was not shown: the model holds no rows yet
    bool filledInChanges = false; // the rows were made inside the open changes, after their edit
    // Cassettes changed while rowsWanted, by their place in changedOrder; one that is about to change again
    // or go leaves the map, so a stale entry in changedOrder is skipped.
    std::unordered_map<CCassette*, size_t> changedWhileWanted;
    std::vector<CCassette*> changedOrder;
};
