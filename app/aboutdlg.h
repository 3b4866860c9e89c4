#pragma once

#include <QDialog>

// "O programu...": the program's name, version and icon.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent);
};
