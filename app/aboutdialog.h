#pragma once

#include <QDialog>

// "O programu...": the program's name, version and icon.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent);
};
