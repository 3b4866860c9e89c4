#pragma once

#include "settings/settings.h"
#include "settingsdialogs/exportencoding.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// "Nastavení": edits the one CSettings in place. OK writes every field shown; the font, genre and
// export buttons change the record at once, so whoever runs the dialog saves the record after OK and
// loads it again otherwise (runSettingsCommand). The export's character set, which lives outside the
// record, is held here until then.
class CSettingsDlg : public QDialog {
    Q_OBJECT
public:
    CSettingsDlg(QWidget* parent, CSettings* settings);

    void accept() override;

    // The export's character set as the export options left it; kept by whoever saves after OK.
    ExportEncoding exportEncoding() const { return encoding; }

private:
    void initDialog();
    void onBrowse();
    void onColumnFont(int column);
    void onLabelFont();
    void onGenres();
    void onExportOptions();
    void onAssociate();

    CSettings* settings;
    ExportEncoding encoding;
    QLineEdit* startupPath;
    QLineEdit* listTop;
    QLineEdit* listLeft;
    QLineEdit* listBottom;
    QLineEdit* labelTop;
    QLineEdit* labelLeft;
    QLineEdit* labelBottom;
    QCheckBox* printed[kPrintColumnCount];
    QLineEdit* positions[kPrintColumnCount];
    QRadioButton* minutes;
    QRadioButton* hoursMinutes;
};
