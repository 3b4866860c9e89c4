/*
 * Shows the user guide, a Markdown document held in the program's resources, in a separate
 * top-level window. Escape closes that window, which only hides it, because it stays a child of
 * its parent. showHelpWindow looks for that child first and builds one only when there is none, so
 * later calls bring back the same window.
 */
#include "app/helpwindow.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initHelpResources() {
    Q_INIT_RESOURCE(help);
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    // The static runs the registration once for all windows, before setSource below needs the qrc
    // path.
    static const bool registered = (initHelpResources(), true);
    (void)registered;
    setWindowTitle(QString::fromUtf8("Ralo 3: nápověda"));
    setObjectName(QStringLiteral("helpWindow"));

    text = new QTextBrowser(this);
    text->setAccessibleName(QString::fromUtf8("Nápověda"));
    text->setOpenExternalLinks(true);
    text->document()->setDocumentMargin(12);
    text->setSource(QUrl(QStringLiteral("qrc:/help/guide.md")), QTextDocument::MarkdownResource);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);

    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    resize(640, 560);
}

HelpWindow* showHelpWindow(QWidget* parent) {
    auto* window = parent->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (window == nullptr)
        window = new HelpWindow(parent);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
