#pragma once

#include <QWidget>

class QTextBrowser;

// "Nápověda": the user guide in a window of its own beside the main window, from the program's resources.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent);
    QTextBrowser* browser() const { return text; }

private:
    QTextBrowser* text = nullptr;
};

// Shows the parent's guide window, making it the first time; returns it.
HelpWindow* showHelpWindow(QWidget* parent);
