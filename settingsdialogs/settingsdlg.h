#pragma once

#include "settings/settings.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// "Nastavení": edits the one CSettings in place. OK writes every field shown; the font, genre and
// export buttons change the record at once, so whoever runs the dialog saves the record after OK and
// loads it again otherwise (runSettingsCommand).
class CSettingsDlg : public QDialog {
    Q_OBJECT
public:
    CSettingsDlg(QWidget* parent, CSettings* settings);

    void accept() override;

private:
    void initDialog();
    void onBrowse();
    void onColumnFont(int column);
    void onLabelFont();
    void onGenres();
    void onExportOptions();
    void onAssociate();

    CSettings* settings;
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
