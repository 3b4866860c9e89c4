/*
 * Creates right-aligned line edits for whole numbers and moves values in and out of them, leaving
 * the parsing of typed text to wholeNumber.
 */
#include "settingsdialogs/numberedit.h"

#include "platform/controlid.h"
#include "platform/fieldnumber.h"

QLineEdit* makeNumberEdit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    setControlId(edit, id);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    acceptDigitsOnly(edit);
    return edit;
}

int32_t readNumber(const QLineEdit* edit) {
    return wholeNumber(edit->text());
}

void showNumber(QLineEdit* edit, int32_t value) {
    edit->setText(QString::number(value));
}
