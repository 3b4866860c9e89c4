#pragma once

#include <QDialog>

class CCassette;
class CCatalog;
class CSettings;
class CassetteForm;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The modal "VHS" dialog: number, label, length, free tape and the films of one cassette, edited in
// place through a CassetteForm.
class CCassetteDlg : public QDialog {
    Q_OBJECT
public:
    // settings: the time display of the film list, handed on to every film dialog it opens.
    CCassetteDlg(CSettings* settings, QWidget* parent);

    // No redraw by itself; refresh shows it.
    void setCassette(CCassette* cassette);
    CCassette* cassette() const;
    // The catalogue whose other cassettes a number must not repeat, and the cassette of the catalogue
    // that the dialog edits (a copy of, or itself); without one no number is warned about.
    void setCatalog(const CCatalog* catalog, const CCassette* itself);
    // Rewrites the warnings under the fields from what they hold now.
    void showWarnings();
    void refresh();
    void showFreeTime();
    void fillFilms();
    void showFilmRow(int index);

    void onAddFilm();
    void onChangeFilm();
    void onRemoveFilm();
    void onLengthKillFocus();
    // Insert, Enter and Delete in the film list; true when the key was used.
    bool onFilmListKey(int key);

    // Number, label and length; a field without a number gives 0.
    void accept() override;
    void reject() override;

    QTableView* filmList() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CSettings* settings = nullptr;
    const CCatalog* catalog = nullptr;
    const CCassette* itself = nullptr;
    CassetteForm* form = nullptr;
    QLabel* warnings = nullptr;
    QLineEdit* lengthEdit = nullptr;
    QTableView* films = nullptr;
    QWidget* filmsViewport = nullptr;
    bool closing = false; // the length is not taken over once OK or Cancel ran
    QPushButton* addButton = nullptr;
    QPushButton* changeButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
