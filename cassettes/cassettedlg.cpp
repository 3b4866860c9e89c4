/*
 * Runs a modal editor that works directly on the cassette object held by the form. Film changes
 * and a length left by the focus are written to it at once, while number and label are stored only
 * on accept. An event filter on the length field, the film list and its viewport leads keys and
 * double clicks to the handlers the buttons use, and focus loss to the length handler. Handlers
 * that change the tape end in showFreeTime, which also rebuilds the warnings. The closing flag,
 * cleared on show and set by accept and reject, keeps late focus events from writing.
 */
#include "cassettes/cassettedlg.h"

#include "cassettes/cassetteedit.h"
#include "cassettes/cassetteform.h"
#include "cassettes/cassetterows.h"
#include "cassettes/filmdlg.h"
#include "cassettes/warningline.h"
#include "model/cassette.h"
#include "platform/controlid.h"
#include "platform/cp1250.h"
#include "platform/dialogbuttons.h"
#include "platform/fieldnumber.h"
#include "platform/icons.h"
#include "platform/ids.h"
#include "platform/messagebox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QPushButton* iconButton(QWidget* parent, int id, int icon, const char* utf8Text) {
    auto* button = new QPushButton(parent);
    button->setIcon(loadIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(QString::fromUtf8(utf8Text));
    button->setAccessibleName(QString::fromUtf8(utf8Text));
    setControlId(button, id);
    return button;
}

} // namespace

CCassetteDlg::CCassetteDlg(CSettings* settings, QWidget* parent) : QDialog(parent), settings(settings) {
    setWindowTitle(QStringLiteral("VHS"));
    // CustomizeWindowHint with only the title hint leaves a title bar without a system menu or
    // close button, so the dialog is left through its buttons or the keyboard.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    form = new CassetteForm(CassetteForm::Access::Edit, this);
    lengthEdit = form->lengthField();
    films = form->filmList();
    filmsViewport = films->viewport();
    // An item view gets its key events itself but its mouse events through the viewport, so the
    // list needs the filter on both objects.
    lengthEdit->installEventFilter(this);
    films->installEventFilter(this);
    filmsViewport->installEventFilter(this);

    addButton = iconButton(this, control::cassetteDlg::kAddFilm, icon::kAdd, "Přidat");
    changeButton = iconButton(this, control::cassetteDlg::kChangeFilm, icon::kChange, "Změnit");
    removeButton = iconButton(this, control::cassetteDlg::kRemoveFilm, icon::kRemove, "Odstranit");
    const OkCancelButtons buttons = addOkCancel(this);
    okButton = buttons.ok;
    cancelButton = buttons.cancel;
    // Enter is OK wherever the focus is (but on the film list, which opens the film): no other button
    // takes it over when it has the focus.
    for (QPushButton* button : {addButton, changeButton, removeButton, cancelButton})
        button->setAutoDefault(false);
    connect(addButton, &QPushButton::clicked, this, &CCassetteDlg::onAddFilm);
    connect(changeButton, &QPushButton::clicked, this, &CCassetteDlg::onChangeFilm);
    connect(removeButton, &QPushButton::clicked, this, &CCassetteDlg::onRemoveFilm);

    warnings = warningLine(this);
    // textEdited fires for typing only, not for setText, so filling the fields from the cassette
    // does not run the checks; refresh runs them once afterwards.
    for (QLineEdit* field : {form->numberField(), lengthEdit})
        connect(field, &QLineEdit::textEdited, this, &CCassetteDlg::showWarnings);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    bottom->addWidget(addButton);
    bottom->addWidget(changeButton);
    bottom->addWidget(removeButton);
    bottom->addSpacing(10);
    // The stretch gives all spare width to the free time, which keeps Cancel and OK at the right
    // edge.
    bottom->addWidget(form->freeTimeLine(), 1);
    bottom->addWidget(cancelButton);
    bottom->addSpacing(2);
    bottom->addWidget(okButton);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->addWidget(form, 1);
    layout->addWidget(warnings);
    layout->addLayout(bottom);

    // The tab order of the layout, odd as it is.
    setTabOrder(form->labelField(), form->numberField());
    // Each call places its second widget right after its first, so the chain has to be built from
    // front to back.
    setTabOrder(form->numberField(), form->lengthField());
    setTabOrder(form->lengthField(), addButton);
    setTabOrder(addButton, okButton);
    setTabOrder(okButton, changeButton);
    setTabOrder(changeButton, removeButton);
    setTabOrder(removeButton, form->filmList());
    setTabOrder(form->filmList(), cancelButton);
}

void CCassetteDlg::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Refreshing then would overwrite a number or label typed but not yet stored, and
    // would move the focus.
    if (!event->spontaneous()) {
        // Cleared on every real show so that the same dialog object can be opened again; otherwise
        // accept and reject would return at once.
        closing = false;
        refresh();
        form->labelField()->setFocus();
    }
    QDialog::showEvent(event);
}

void CCassetteDlg::setCassette(CCassette* c) {
    form->setCassette(c);
}

CCassette* CCassetteDlg::cassette() const {
    return form->cassette();
}

void CCassetteDlg::setCatalog(const CCatalog* c, const CCassette* original) {
    catalog = c;
    itself = original;
}

void CCassetteDlg::refresh() {
    form->refresh();
    showWarnings();
}

void CCassetteDlg::showFreeTime() {
    form->showFreeTime();
    showWarnings();
}

// Number and length are taken from the text of the fields, not from the cassette, so the warnings
// follow typing before anything is stored. Without a cassette the line gets an empty list.
void CCassetteDlg::showWarnings() {
    const CCassette* shown = form->cassette();
    if (shown == nullptr) {
        ::showWarnings(warnings, {});
        return;
    }
    ::showWarnings(warnings, cassetteWarnings(*shown, leadingNumber(form->numberField()->text()),
                                              leadingNumber(lengthEdit->text()), catalog, itself));
}

void CCassetteDlg::fillFilms() {
    form->fillFilms();
}

void CCassetteDlg::showFilmRow(int index) {
    form->showFilmRow(index);
    form->fitColumns();
}

QTableView* CCassetteDlg::filmList() const {
    return form->filmList();
}

void CCassetteDlg::onAddFilm() {
    CCassette* cassette = form->cassette();
    if (cassette == nullptr)
        return;
    // Counted before the append, so count - 1 is the index of the film that was last until now.
    // With 0 there is no such film and the new one keeps the times CFilm starts with.
    const int count = cassette->films.itemCount;
    CFilm* film = cassette->films.append(CFilm());
    if (count > 0) {
        // The new film follows the one that was last; later changes to that end do not move it.
        const CFilm* previous = cassette->films.getAt(count - 1);
        // Start and end both get the previous end: after a film ending at 5400 the new one runs
        // from 5400 to 5400, a zero length that the overlap checks ignore.
        film->startSeconds = previous->endSeconds;
        film->endSeconds = previous->endSeconds;
    }
    CFilmDlg dialog(settings, this);
    dialog.setFilm(film);
    dialog.setCassette(cassette);
    if (dialog.exec() == QDialog::Accepted) {
        showFilmRow(cassette->films.itemCount - 1);
        showFreeTime();
    } else {
        // The film was appended before its dialog opened, so anything but Accepted has to take it
        // out again. It is found by its pointer, not by an assumed last position.
        cassette->films.removeAt(cassette->indexOfFilm(film));
    }
}

void CCassetteDlg::onChangeFilm() {
    const int row = form->selectedFilmRow();
    // A negative row means that no film is selected; the key and the button then do nothing.
    if (row < 0)
        return;
    CFilmDlg dialog(settings, this);
    dialog.setFilm(form->cassette()->films.getAt(row));
    dialog.setCassette(form->cassette());
    if (dialog.exec() == QDialog::Accepted) {
        showFilmRow(row);
        showFreeTime();
    }
}

void CCassetteDlg::onRemoveFilm() {
    const int row = form->selectedFilmRow();
    if (row < 0)
        return;
    if (showMessage(this, QString::fromUtf8("Smazat označený film?"), QStringLiteral("?"),
                    MessageButtons::OkCancel, MessageIcon::Question) != QMessageBox::Ok)
        return;
    CCassette* cassette = form->cassette();
    const CFilm* film = cassette->films.getAt(row);
    cassette->films.removeAt(cassette->indexOfFilm(film));
    // Removal moves up every film behind the removed one, so the whole list is filled again
    // instead of a single row.
    fillFilms();
    showFreeTime();
}

void CCassetteDlg::onLengthKillFocus() {
    CCassette* cassette = form->cassette();
    if (cassette == nullptr)
        return;
    const int32_t length = leadingNumber(lengthEdit->text());
    // Leaving the field with the same number changes nothing and skips the redraw.
    if (length != cassette->lengthMinutes) {
        cassette->lengthMinutes = length;
        showFreeTime();
    }
}

bool CCassetteDlg::onFilmListKey(int key) {
    switch (key) {
    case Qt::Key_Insert:
        onAddFilm();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        onChangeFilm();
        return true;
    case Qt::Key_Delete:
        onRemoveFilm();
        return true;
    default:
        return false;
    }
}

bool CCassetteDlg::eventFilter(QObject* watched, QEvent* event) {
    // The pointers are compared, not asked of the form: events come also while it is destroyed.
    if (event->type() == QEvent::FocusOut && !closing && watched == lengthEdit)
        onLengthKillFocus();
    // A double click on a film changes that film.
    if (event->type() == QEvent::MouseButtonDblClick && watched == filmsViewport) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The event was sent to the viewport, so its position is already in the coordinates
        // indexAt expects. A double click below the last row gives an invalid index and goes on to
        // the default handling.
        const QModelIndex index = films->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && index.isValid()) {
            films->selectRow(index.row());
            onChangeFilm();
            return true;
        }
    }
    if (watched == films && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the numeric pad carries KeypadModifier, so that one is let through too;
        // combinations with Shift, Ctrl or Alt stay with the list. Returning true for a used key
        // ends its handling here, which keeps Enter from also reaching the dialog and pressing OK.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (onFilmListKey(key->key()))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CCassetteDlg::accept() {
    if (closing)
        return;
    // Set before QDialog::accept hides the window, because hiding can take the focus from the
    // length field and would run its handler again.
    closing = true;
    if (CCassette* cassette = form->cassette()) {
        cassette->number = leadingNumber(form->numberField()->text());
        assignCp1250(cassette->label, form->labelField()->text());
        // Enter can accept while the length field still has the focus, so the length is read here
        // and not left to the focus handler.
        cassette->lengthMinutes = leadingNumber(form->lengthField()->text());
    }
    QDialog::accept();
}

void CCassetteDlg::reject() {
    if (closing)
        return;
    closing = true;
    QDialog::reject();
}
