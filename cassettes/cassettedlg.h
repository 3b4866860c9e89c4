#pragma once

#include <QDialog>

class CCassette;
class CSettings;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// One cassette: number, label, length, free tape and its films. Edit mode is the modal "VHS" dialog
// that edits the cassette in place; view mode is the cassette panel's read-only detail pane, a child
// widget without buttons.
class CCassetteDlg : public QDialog {
    Q_OBJECT
public:
    // Edit mode.
    explicit CCassetteDlg(QWidget* parent);
    // View mode; the pane becomes a child of its parent with createWindow.
    CCassetteDlg();

    bool createWindow(QWidget* parent);
    bool isViewMode() const { return viewMode; }

    // No redraw by itself; refresh shows it.
    void setCassette(CCassette* cassette);
    void refresh();
    void showFreeTime();
    void fillFilms();
    void showFilmRow(int index);

    void onAddFilm();
    void onChangeFilm();
    void onRemoveFilm();
    void onLengthKillFocus();
    // Insert, Enter and Delete in the film list (edit mode only); true when the key was used.
    bool onFilmListKey(int key);

    // Number, label and length; a field without a number gives 0. Nothing happens in view mode.
    void accept() override;
    void reject() override;

    QTableView* filmList() const { return films; }

    CCassette* cassette = nullptr;
    CSettings* settings = nullptr;

protected:
    // In view mode Insert, Enter, Delete and Escape stay in the pane instead of running frame commands.
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    int selectedFilmRow() const;

    bool viewMode = false;
    bool closing = false; // the length is not taken over once OK or Cancel ran
    QLineEdit* numberEdit = nullptr;
    QLineEdit* labelEdit = nullptr;
    QLineEdit* lengthEdit = nullptr;
    QTableView* films = nullptr;
    QStandardItemModel* filmRows = nullptr;
    QLabel* freeTime = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* changeButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
