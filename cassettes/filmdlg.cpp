/*
 * Moves one film's data between the model object and the dialog's fields. Opening the dialog fills
 * the genre list and then the fields; typing in the end field only previews the result, while
 * leaving that field writes the end into the film. Title, genre and speed are written by accept
 * alone, so reject has just the end to restore. accept, reject and the event filter share the
 * closing flag, which each opening resets. setFilm has to come before the dialog is shown, because
 * the end to restore is noted at that moment.
 */
#include "cassettes/filmdlg.h"

#include "cassettes/cassetteedit.h"
#include "cassettes/warningline.h"
#include "model/film.h"
#include "platform/controlid.h"
#include "platform/cp1250.h"
#include "platform/dialogbuttons.h"
#include "platform/ids.h"
#include "settings/settings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace {

// A caption that names its field, for screen readers too.
QLabel* caption(const char* utf8, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(utf8), parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(withoutMnemonic(label->text()));
    return label;
}

} // namespace

CFilmDlg::CFilmDlg(CSettings* settings, QWidget* parent) : QDialog(parent), settings(settings) {
    setWindowTitle(QStringLiteral("Film"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    startEdit = new QLineEdit(this);
    startEdit->setReadOnly(true);
    startEdit->setFocusPolicy(Qt::ClickFocus); // no tab stop
    startEdit->setAlignment(Qt::AlignRight);
    setControlId(startEdit, control::filmDlg::kStart);

    titleEdit = new QLineEdit(this);
    // Qt cuts a text at 32767 characters by default; title and genre from the file must come back whole.
    titleEdit->setMaxLength(std::numeric_limits<int>::max());
    setControlId(titleEdit, control::filmDlg::kTitle);

    endEdit = new QLineEdit(this);
    endEdit->setAlignment(Qt::AlignRight);
    // The filter sees the loss of focus itself; the field's editingFinished signal would also come
    // with Enter.
    endEdit->installEventFilter(this);
    setControlId(endEdit, control::filmDlg::kEnd);

    genreBox = new QComboBox(this);
    genreBox->setEditable(true);
    genreBox->setInsertPolicy(QComboBox::InsertAlphabetically);
    // A typed genre is stored as typed, never completed to a listed one.
    genreBox->setCompleter(nullptr);
    genreBox->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    setControlId(genreBox, control::filmDlg::kGenre);

    spButton = new QRadioButton(QStringLiteral("&SP"), this);
    setControlId(spButton, control::filmDlg::kStandardPlay);
    lpButton = new QRadioButton(QStringLiteral("&LP"), this);
    setControlId(lpButton, control::filmDlg::kLongPlay);
    auto* speed = new QButtonGroup(this);
    speed->addButton(spButton);
    speed->addButton(lpButton);

    endResult = new QLabel(this);
    endResult->setObjectName(QStringLiteral("endResult"));
    endResult->setAlignment(Qt::AlignRight);
    // textEdited comes from typing and not from setText, so the methods that fill the end field
    // call showTypedEnd themselves.
    connect(endEdit, &QLineEdit::textEdited, this, &CFilmDlg::showTypedEnd);
    warnings = warningLine(this);

    const OkCancelButtons buttons = addOkCancel(this);
    okButton = buttons.ok;
    cancelButton = buttons.cancel;

    const int timeWidth = fontMetrics().horizontalAdvance(QStringLiteral("000:00:00")) + 12;
    startEdit->setFixedWidth(timeWidth);
    endEdit->setFixedWidth(timeWidth);
    titleEdit->setMinimumWidth(timeWidth * 5);

    auto* fields = new QGridLayout;
    fields->addWidget(caption("Za&čátek", startEdit, this), 0, 0);
    fields->addWidget(caption("&Titul", titleEdit, this), 0, 1);
    fields->addWidget(caption("&Konec", endEdit, this), 0, 2);
    fields->addWidget(startEdit, 1, 0);
    fields->addWidget(titleEdit, 1, 1);
    fields->addWidget(endEdit, 1, 2);
    fields->addWidget(endResult, 2, 2);
    fields->setColumnStretch(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(caption("&Druh", genreBox, this));
    bottom->addWidget(genreBox, 1);
    bottom->addWidget(spButton);
    bottom->addWidget(lpButton);
    bottom->addStretch(1);
    bottom->addWidget(cancelButton);
    bottom->addWidget(okButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(warnings);
    layout->addLayout(bottom);
    // The dialog's size follows its layout, so it grows and shrinks as the warning line appears
    // and hides.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(titleEdit, endEdit);
    setTabOrder(endEdit, genreBox);
    setTabOrder(genreBox, spButton);
    setTabOrder(spButton, lpButton);
    setTabOrder(lpButton, okButton);
    setTabOrder(okButton, cancelButton);
}

// Keeps the bare pointer and touches no field; the film must stay alive while the dialog is open.
void CFilmDlg::setFilm(CFilm* f) {
    film = f;
}

void CFilmDlg::showEvent(QShowEvent* event) {
    // A spontaneous show event comes from the window system, as when a minimised window is
    // restored; refilling then would throw away what was typed.
    if (!event->spontaneous()) {
        closing = false;
        if (film != nullptr)
            endOnOpen = film->endSeconds;
        // The genres go in first: filling the box changes its edit text, which showFilm then sets
        // to the film's own genre.
        fillGenres();
        showFilm();
        titleEdit->setFocus();
    }
    QDialog::showEvent(event);
}

void CFilmDlg::fillGenres() {
    // Emptied first, so that reopening does not add the genres a second time; without settings the
    // box stays empty.
    genreBox->clear();
    if (settings == nullptr)
        return;
    // The list part is sorted for display only; the settings keep their own order.
    QStringList names;
    for (auto* node = settings->genres.first; node != nullptr; node = node->nextNode)
        names.append(fromCp1250(*node->item));
    // Case counts only between names that are otherwise equal: "drama" sorts before "Horor", and
    // "Drama" before "drama".
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    genreBox->addItems(names);
}

void CFilmDlg::showFilm() {
    if (film == nullptr)
        return;
    char buffer[16];
    startEdit->setText(QString::fromLatin1(film->formatStart(buffer)));
    endEdit->setText(QString::fromLatin1(film->formatEnd(buffer)));
    titleEdit->setText(fromCp1250(film->title));
    genreBox->setEditText(fromCp1250(film->genre));
    // Any value but 0 shows as SP; accept writes it back as 1.
    spButton->setChecked(film->isStandardPlay != 0);
    lpButton->setChecked(film->isStandardPlay == 0);
    showTypedEnd();
}

void CFilmDlg::showTypedEnd() {
    if (film == nullptr)
        return;
    const QByteArray text = toCp1250(endEdit->text());
    // The preview works on a copy, so a half-typed end never reaches the film itself.
    CFilm typed(*film);
    typed.endSeconds = filmEndFromText(text.constData(), film->startSeconds);
    char buffer[16];
    const QString canonical = QString::fromLatin1(typed.formatEnd(buffer));
    // What the field will hold once it is left, while it holds something else.
    endResult->setText(canonical == endEdit->text() ? QString() : QStringLiteral("= ") + canonical);
    // The typed end is passed on its own because the film may still hold the old one.
    showWarnings(warnings, filmWarnings(*film, typed.endSeconds, holder));
}

void CFilmDlg::onEndKillFocus() {
    if (film == nullptr)
        return;
    // Written straight into the film, before OK; this is why reject needs endOnOpen.
    film->endSeconds = filmEndFromText(toCp1250(endEdit->text()).constData(), film->startSeconds);
    char buffer[16];
    endEdit->setText(QString::fromLatin1(film->formatEnd(buffer)));
    showTypedEnd();
}

bool CFilmDlg::eventFilter(QObject* watched, QEvent* event) {
    // Closing hides the dialog, which can take the focus from the end field. Without the closing
    // test, that event would write the typed end again after reject had restored the old one.
    if (watched == endEdit && event->type() == QEvent::FocusOut && !closing)
        onEndKillFocus();
    return QDialog::eventFilter(watched, event);
}

void CFilmDlg::accept() {
    if (closing)
        return;
    // Enter in the end field closes the dialog without the field losing the focus first.
    if (focusWidget() == endEdit)
        onEndKillFocus();
    // Set before QDialog::accept, which hides the dialog and may send the end field a FocusOut.
    closing = true;
    if (film != nullptr) {
        assignCp1250(film->title, titleEdit->text());
        assignCp1250(film->genre, genreBox->currentText());
        film->isStandardPlay = spButton->isChecked() ? 1 : 0;
    }
    QDialog::accept();
}

// Once accept has run, closing makes this return early, so a late Cancel cannot undo the end that
// OK confirmed.
void CFilmDlg::reject() {
    if (closing)
        return;
    closing = true;
    if (film != nullptr)
        film->endSeconds = endOnOpen;
    QDialog::reject();
}
