#pragma once

#include "model/text.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

// "Hledej...": the search text and its options. The opener sets the members, runs the dialog and on OK
// takes them back.
class CFindDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFindDlg(QWidget* parent);

    // Text, options (always 0x1, plus 0x100 for part of name) and the from-start choice.
    void accept() override;

    CText text;
    int matchOptions = 0;
    bool fromStart = true;

protected:
    // Shows the members in the controls each time the dialog opens.
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* textEdit = nullptr;
    QCheckBox* partOfName = nullptr;
    QRadioButton* fromStartButton = nullptr;
    QRadioButton* nextButton = nullptr;
};
