/*
 * Carries the search text, the match options and the starting point between the dialog's public
 * members and its controls. showEvent copies the members in and accept copies the controls back,
 * so a cancelled dialog leaves the members as they were. The opener sets them before showing the
 * dialog and reads them after OK.
 */
#include "cassettes/finddlg.h"

#include "model/film.h"
#include "platform/controlid.h"
#include "platform/cp1250.h"
#include "platform/dialogbuttons.h"
#include "platform/ids.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <limits>

CFindDlg::CFindDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Hledej..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    textEdit = new QLineEdit(this);
    // Qt cuts a text at 32767 characters by default; the last search text must come back whole.
    textEdit->setMaxLength(std::numeric_limits<int>::max());
    setControlId(textEdit, control::findDlg::kText);
    partOfName = new QCheckBox(QString::fromUtf8("&Součást názvu"), this);
    setControlId(partOfName, control::findDlg::kPartOfName);
    fromStartButton = new QRadioButton(QString::fromUtf8("Od &počátku"), this);
    // The direction buttons stay out of the tab order, but a click or their mnemonic still reaches
    // them.
    fromStartButton->setFocusPolicy(Qt::ClickFocus); // no tab stop
    setControlId(fromStartButton, control::findDlg::kFromStart);
    nextButton = new QRadioButton(QStringLiteral("&Další"), this);
    nextButton->setFocusPolicy(Qt::ClickFocus);
    setControlId(nextButton, control::findDlg::kNext);
    auto* direction = new QButtonGroup(this);
    direction->addButton(fromStartButton);
    direction->addButton(nextButton);

    auto [ok, cancel] = addOkCancel(this);

    auto* caption = new QLabel(QStringLiteral("&Najdi:"), this);
    caption->setBuddy(textEdit);
    textEdit->setAccessibleName(QStringLiteral("Najdi"));
    textEdit->setMinimumWidth(fontMetrics().averageCharWidth() * 32);

    auto* layout = new QGridLayout(this);
    layout->addWidget(caption, 0, 0);
    layout->addWidget(textEdit, 0, 1);
    layout->addWidget(fromStartButton, 0, 2);
    layout->addWidget(ok, 0, 3);
    layout->addWidget(partOfName, 1, 1);
    layout->addWidget(nextButton, 1, 2);
    layout->addWidget(cancel, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(textEdit, partOfName);
    setTabOrder(partOfName, ok);
    setTabOrder(ok, cancel);
}

void CFindDlg::showEvent(QShowEvent* event) {
    // Only the program's own showing fills the controls; a window restored by the system keeps
    // what was typed.
    if (!event->spontaneous()) {
        textEdit->setText(fromCp1250(text));
        fromStartButton->setChecked(fromStart);
        // Both buttons are set because an exclusive group ignores unchecking its checked button:
        // with fromStart false, it is checking this one that switches.
        nextButton->setChecked(!fromStart);
        partOfName->setChecked((matchOptions & kMatchAnywhere) != 0);
        textEdit->setFocus();
    }
    QDialog::showEvent(event);
}

void CFindDlg::accept() {
    assignCp1250(text, textEdit->text());
    // Built anew, so other bits the opener had set are dropped: 0x101 with the box ticked, 0x1
    // without.
    matchOptions = kMatchTitle | (partOfName->isChecked() ? kMatchAnywhere : 0);
    fromStart = fromStartButton->isChecked();
    QDialog::accept();
}
