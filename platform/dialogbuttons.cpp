#include "platform/dialogbuttons.h"

#include "platform/controlid.h"

OkCancelButtons addOkCancel(QDialog* dialog) {
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    setControlId(ok, 1);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("Zrušit"), dialog);
    setControlId(cancel, 2);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {ok, cancel};
}
