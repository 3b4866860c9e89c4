#pragma once

#include "settings/exportformat.h"
#include "settings/settings.h"

#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <cstdint>

// Tab or fixed-width export, and the six column widths in characters. Edits the record it is given;
// the caller decides whether that copy is kept.
class CExportDlg : public QDialog {
    Q_OBJECT
public:
    CExportDlg(QWidget* parent, ExportFormat* format);

    void accept() override;

private:
    void initDialog();
    // The widths are greyed while "Tabulátor" is ticked; they keep their values either way.
    void updateWidthFields();

    ExportFormat* format;
    QRadioButton* tabs;
    QRadioButton* spaces;
    QLineEdit* widths[6];
};

// A typed width: a number that is none gives 0, and only its low eight bits are kept (300 -> 44).
uint8_t widthFromText(const QString& text);

// Runs the export dialog on a copy of the settings' export format and copies it back only after OK.
// Returns whether the dialog was confirmed.
bool editExportFormat(QWidget* parent, CSettings* settings);
