#pragma once

#include <QWidget>
#include <vector>

class CCatalog;
class CCassette;
class CFilm;
class CSettings;
class QTableView;
class CFilmRowModel;

// The "Filmy" tab: one read-only row per film of the catalogue. Rows are film pointers; texts are made
// when the view asks for them.
class CFilmListWnd : public QWidget {
    Q_OBJECT
public:
    CFilmListWnd();
    ~CFilmListWnd() override;

    // Creates the list (control 1101) in this window (control 1000, hidden) under the parent, then fillAll.
    bool createWindow(QWidget* parent, QObject* frame);
    void fillAll();
    // KL_KAZ_CHANGED: removeRows drops the cassette's film rows, else rewrites or appends them.
    void onCassetteChanged(CCassette* cassette, bool removeRows);
    int findFilmRow(const CFilm* film) const;
    void selectFilm(const CFilm* film);
    std::vector<CFilm*> getSelectedFilms() const;
    int findFilm(const char* text, int matchOptions, bool fromStart);
    // A header click: column 3 ("kazeta") refills in catalogue order, the others sort ascending.
    void sortByColumn(int column);

    // The rows in the order shown, for export and printing.
    const std::vector<CFilm*>& rows() const;
    int rowCount() const;
    QTableView* listCtrl() const { return list; }

    CCatalog* catalog = nullptr;
    CSettings* settings = nullptr;

private:
    QTableView* list = nullptr;
    CFilmRowModel* model = nullptr;
    QObject* frame = nullptr; // receives RLFW_SEL_KAZ
};
