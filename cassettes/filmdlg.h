#pragma once

#include <QDialog>
#include <cstdint>

class CCassette;
class CFilm;
class CSettings;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The modal "Film" dialog: title, end, genre and speed of one film, edited in place. The start is shown
// read-only; it was fixed when the film was added.
class CFilmDlg : public QDialog {
    Q_OBJECT
public:
    // settings: the genre list offered in the genre box.
    CFilmDlg(CSettings* settings, QWidget* parent);

    void setFilm(CFilm* film);
    // The cassette that holds the film, for the warnings about its other films and the tape's end; may
    // be null.
    void setCassette(const CCassette* cassette) { holder = cassette; }
    void showFilm();
    // The end field lost the focus: the typed end is taken over at once and shown in canonical form.
    void onEndKillFocus();
    // OK: title, genre and speed; the end was taken over when its field was left.
    void accept() override;
    // Cancel also puts back an end that leaving the field had already taken over.
    void reject() override;

protected:
    // Fills the genre box and the fields each time the dialog opens.
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGenres();
    // The end as the end field reads now, shown beside it, and the warnings it gives.
    void showTypedEnd();

    CSettings* settings = nullptr;
    CFilm* film = nullptr;
    const CCassette* holder = nullptr;
    int32_t endOnOpen = 0;
    bool closing = false; // no end is taken over once OK or Cancel ran
    QLineEdit* startEdit = nullptr;
    QLineEdit* titleEdit = nullptr;
    QLineEdit* endEdit = nullptr;
    QComboBox* genreBox = nullptr;
    QRadioButton* spButton = nullptr;
    QRadioButton* lpButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QLabel* endResult = nullptr;
    QLabel* warnings = nullptr;
};
