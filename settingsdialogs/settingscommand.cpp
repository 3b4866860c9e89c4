/*
 * Runs the settings dialog modally on the shared record, then either writes that record to its
 * file or reads it back, because the dialog's buttons edit the record while it is still open.
 */
#include "settingsdialogs/settingscommand.h"

#include "platform/errortext.h"
#include "platform/messagebox.h"
#include "settingsdialogs/settingsdlg.h"

#include <QFile>

void reportSettingsSaveFailure(QWidget* parent, int error) {
    const QString text = QString::fromUtf8("Nastavení se nepodařilo uložit do souboru „%1“: %2.")
                             .arg(QFile::decodeName(CSettings::filePath().data()), errorText(error));
    showMessage(parent, text, QString::fromUtf8("Nastavení"), MessageButtons::Ok, MessageIcon::Warning);
}

bool runSettingsCommand(QWidget* parent, CSettings* settings) {
    // Taken before the dialog opens, since accept() overwrites this field in the same record and
    // nothing else remembers the old value.
    const uint8_t shownBefore = settings->showHoursMinutes;
    CSettingsDlg dialog(parent, settings);
    if (dialog.exec() == QDialog::Accepted) {
        saveExportEncoding(dialog.exportEncoding());
        // A failed save keeps what the user set in memory; only the file is as it was.
        if (const SaveResult saved = settings->store(); !saved.ok)
            reportSettingsSaveFailure(parent, saved.error);
        return settings->showHoursMinutes != shownBefore;
    }
    settings->load();
    return false;
}
