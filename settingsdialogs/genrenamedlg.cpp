/*
 * Asks for one genre name. The text is converted from Windows-1250 for the edit and back again in
 * accept, the only place that writes name, so a cancelled dialog leaves the caller's value as it
 * was.
 */
#include "settingsdialogs/genrenamedlg.h"

#include "platform/controlid.h"
#include "platform/cp1250.h"
#include "platform/dialogbuttons.h"
#include "platform/ids.h"

#include <QHBoxLayout>
#include <QPushButton>

CGenreNameDlg::CGenreNameDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // A title bar without text: an empty title would make the window system show the program name.
    setWindowTitle(QStringLiteral(" "));
    auto [ok, cancel] = addOkCancel(this);
    edit = new QLineEdit(this);
    setControlId(edit, control::genreNameDlg::kName);
    edit->setMinimumWidth(180);
    edit->setAccessibleName(QString::fromUtf8("Název druhu filmu"));

    auto* row = new QHBoxLayout(this);
    row->addWidget(edit, 1);
    row->addWidget(cancel);
    row->addWidget(ok);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, edit);
}

// The edit is filled here and not in the constructor, because the caller sets name between the
// two.
int CGenreNameDlg::exec() {
    initDialog();
    return QDialog::exec();
}

void CGenreNameDlg::initDialog() {
    edit->setText(fromCp1250(name));
    // With the old name selected and focused, typing replaces it at once.
    edit->selectAll();
    edit->setFocus();
}

void CGenreNameDlg::accept() {
    assignCp1250(name, edit->text());
    QDialog::accept();
}
