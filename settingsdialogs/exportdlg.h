#pragma once

#include "settings/exportformat.h"
#include "settings/settings.h"
#include "settingsdialogs/exportencoding.h"

#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <cstdint>

// Tab or fixed-width export, the six column widths in characters, and the character set of the file
// ("Kódování:", 1062 Windows-1250, 1063 UTF-8). Edits the record and the encoding it is given; the
// caller decides whether that copy is kept.
class CExportDlg : public QDialog {
    Q_OBJECT
public:
    CExportDlg(QWidget* parent, ExportFormat* format, ExportEncoding* encoding);

    void accept() override;

private:
    void initDialog();
    // The widths are greyed while "Tabulátor" is ticked; they keep their values either way.
    void updateWidthFields();

    ExportFormat* format;
    ExportEncoding* encoding;
    QRadioButton* tabs;
    QRadioButton* spaces;
    QRadioButton* cp1250;
    QRadioButton* utf8;
    QLineEdit* widths[6];
};

// A typed width: a number that is none gives 0, and only its low eight bits are kept (300 -> 44).
uint8_t widthFromText(const QString& text);

// Runs the export dialog on a copy of the settings' export format and of `encoding`, and copies both
// back only after OK. Returns whether the dialog was confirmed.
bool editExportFormat(QWidget* parent, CSettings* settings, ExportEncoding* encoding);
