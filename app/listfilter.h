#pragma once

#include "model/filmfilter.h"
#include "model/filmquery.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <vector>

class CCatalog;
class CCassette;
class CCassettePanel;
class CFilmListWnd;
class QLabel;
class QLineEdit;
class QTabWidget;

// The filter field above both lists: as the user types, "Filmy" shows the films that match and "Kazety"
// the cassettes with a matching film or a matching label or number; the count beside the field says how
// many of how many the current tab shows. Ctrl+F (the frame's) puts the focus in the field, Escape
// empties it and goes back to the list, Down goes into the list.
//
// The whole lists are kept, in their order, with their folded texts from the first keystroke on, so a
// keystroke only searches; a longer query searches only the rows the last one found. Any change of the
// catalogue, a refill or a sort drops them, and the next query starts from the lists again; rows an
// edit brought in stay shown until then, matching or not.
class ListFilter : public QObject {
    Q_OBJECT
public:
    ListFilter(CCatalog* catalog, CFilmListWnd* films, CCassettePanel* panel, QTabWidget* tabs,
               QLineEdit* field, QLabel* count, QObject* parent);

    // Filters at once for the field's text, if a keystroke is still waiting.
    void flush();
    // Applies the field's text now.
    void apply();
    // The lists as kept for the filter are out of date.
    void dropLists();
    // The count beside the field, for the tab shown: "12 z 1 000 filmů", empty without a filter.
    void updateCount();
    QString countText() const { return shownCount; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepLists();
    void focusList(bool selectRow);

    CCatalog* catalog;
    CFilmListWnd* films;
    CCassettePanel* panel;
    QTabWidget* tabs;
    QLineEdit* field;
    QLabel* count;
    // Keystrokes typed quickly are filtered once, for the text they leave.
    QTimer pending;

    bool listsKept = false;
    int filmSort = -1;
    int cassetteSort = -1;
    std::vector<FilmRow> allFilms;
    std::vector<CCassette*> allCassettes;
    FilmFilterIndex index;
    FilmQuery lastQuery;
    std::vector<uint32_t> lastHits;
    bool lastHitsValid = false;
    QString shownCount;
};
