#pragma once

#include <QWidget>

class CCassette;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class ReportColumns;

// The fields of one cassette: number, label, length, its films and the free-time line. The cassette
// dialog edits a cassette through it; the cassette panel shows one read-only as its detail pane.
class CassetteForm : public QWidget {
    Q_OBJECT
public:
    enum class Access { Edit, ReadOnly };
    CassetteForm(Access access, QWidget* parent);

    // No redraw by itself; refresh shows it.
    void setCassette(CCassette* cassette) { shown = cassette; }
    CCassette* cassette() const { return shown; }
    bool isReadOnly() const { return access == Access::ReadOnly; }

    // Header fields, free time and films of the cassette; all empty without one.
    void refresh();
    void showFreeTime();
    void fillFilms();
    // Writes the row of the film at that index, inserting it when the list has no such row yet.
    void showFilmRow(int index);
    // The selected film row, or -1.
    int selectedFilmRow() const;
    // Widens the time columns for the films' times; fillFilms does it, a caller that wrote single rows
    // calls it after them.
    void fitColumns();

    QLineEdit* numberField() const { return numberEdit; }
    QLineEdit* labelField() const { return labelEdit; }
    QLineEdit* lengthField() const { return lengthEdit; }
    QTableView* filmList() const { return films; }
    QLabel* freeTimeLine() const { return freeTime; }

protected:
    // Read-only: Insert, Enter, Delete and Escape stay in the form instead of running the frame's
    // commands, from whichever of its controls has the focus.
    bool event(QEvent* event) override;
    // A new palette (a theme changed while running) gives the read-only fields its colours.
    void changeEvent(QEvent* event) override;

private:
    void showReadOnlyColours();

    Access access;
    CCassette* shown = nullptr;
    QLineEdit* numberEdit = nullptr;
    QLineEdit* labelEdit = nullptr;
    QLineEdit* lengthEdit = nullptr;
    QTableView* films = nullptr;
    QStandardItemModel* filmRows = nullptr;
    ReportColumns* columns = nullptr;
    QLabel* freeTime = nullptr;
};
