#pragma once

#include <QWidget>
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
    // KL_KAZ_CHANGED: removeRows drops the cassette's film rows, else rewrites or appends them. Rows
    // dropped for many cassettes in a row leave the view together, once the caller is done or the list
    // is next asked for its rows, so deleting n cassettes costs about one pass over the rows.
    void onCassetteChanged(CCassette* cassette, bool removeRows);
    int findFilmRow(const CFilm* film) const;
    void selectFilm(const CFilm* film);
    std::vector<CFilm*> getSelectedFilms() const;
    int findFilm(const char* text, int matchOptions, bool fromStart);
    // A header click: column 3 ("kazeta") refills in catalogue order, the others sort ascending.
    void sortByColumn(int column);

    // The rows in the order shown, for export and printing. Rows still to be dropped leave first.
    const std::vector<CFilm*>& rows() const;
    int rowCount() const;
    QTableView* listCtrl() const { return list; }

protected:
    // Double clicks on the list's viewport, also below the last row where the view reports nothing.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectRow(int row);
    std::vector<int> selectedRows() const; // ascending, each once
    // Runs a change of the model; if it reset the model, the films selected before are selected again.
    template <typename Change> void keepSelection(Change change);
    void sendSelectCassette(int row);
    void flushRemovals() const;
    void fitColumns();

    // The list and its model, then fillAll.
    void createWindow();

    CCatalog* catalog = nullptr;
    CSettings* settings = nullptr;
    QTableView* list = nullptr;
    FilmRowModel* model = nullptr;
    ReportColumns* columns = nullptr;
    QObject* frame = nullptr; // receives RLFW_SEL_KAZ
    mutable bool flushPosted = false;
};
