#include "settingsdialogs/numberedit.h"

#include "platform/controlid.h"
#include "platform/fieldnumber.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

QLineEdit* makeNumberEdit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    setControlId(edit, id);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

int32_t readNumber(const QLineEdit* edit) {
    return wholeNumber(edit->text());
}

void showNumber(QLineEdit* edit, int32_t value) {
    edit->setText(QString::number(value));
}
