/*
 * Builds the dialogs' common button pair and strips mnemonic marks from control texts.
 */
#include "platform/dialogbuttons.h"

#include "platform/controlid.h"
#include "platform/ids.h"

OkCancelButtons addOkCancel(QDialog* dialog) {
    // The dialog is the parent and deletes both buttons; the returned pointers are for layout and
    // further wiring.
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    setControlId(ok, control::kOk);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("Zrušit"), dialog);
    setControlId(cancel, control::kCancel);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {ok, cancel};
}

QString withoutMnemonic(QString text) {
    // The size is read again on each pass because removals shorten the text.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('&'))
            text.remove(i, 1); // "&&" keeps one, which the loop then steps over
    return text;
}
