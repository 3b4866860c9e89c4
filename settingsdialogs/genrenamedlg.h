#pragma once

#include "model/text.h"

#include <QDialog>
#include <QLineEdit>

// One genre name in a one-line edit (1043). The caller sets `name` before exec and reads it after OK.
class CGenreNameDlg : public QDialog {
    Q_OBJECT
public:
    explicit CGenreNameDlg(QWidget* parent);

    int exec() override;
    void accept() override;

    CText name;

private:
    void initDialog();

    QLineEdit* edit;
};
