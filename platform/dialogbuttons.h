#pragma once

#include <QDialog>
#include <QPushButton>

struct OkCancelButtons {
    QPushButton* ok;
    QPushButton* cancel;
};

// The "OK" (control 1, the default button) and "Zrušit" (control 2, Cancel) buttons every dialog of the
// program has, wired to accept and reject; the caller places them in its layout.
OkCancelButtons addOkCancel(QDialog* dialog);

// A control's text as a screen reader says it: the mnemonic's "&" taken out ("Na&jdi..." is "Najdi...").
QString withoutMnemonic(QString text);
