#pragma once

#include <QDialog>

// "O programu...": the program's name, version, licence and where its settings file is.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    // settingsFile: the full path of ralo.ini as the user reads it.
    AboutDialog(const QString& settingsFile, QWidget* parent);
};
