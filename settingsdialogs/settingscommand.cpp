#include "settingsdialogs/settingscommand.h"

#include "settingsdialogs/settingsdlg.h"

bool runSettingsCommand(QWidget* parent, CSettings* settings) {
    const uint8_t shownBefore = settings->showHoursMinutes;
    CSettingsDlg dialog(parent, settings);
    if (dialog.exec() == QDialog::Accepted) {
        settings->save();
        return settings->showHoursMinutes != shownBefore;
    }
    settings->load();
    return false;
}
