#include "app/mainframe.h"

#include "app/aboutdialog.h"
#include "app/catalogapp.h"
#include "app/helpwindow.h"
#include "app/listfilter.h"
#include "app/safetynet.h"
#include "app/windowstate.h"
#include "cassettes/cataloghistory.h"
#include "model/catalog.h"
#include "platform/controlid.h"
#include "platform/displayname.h"
#include "platform/icons.h"
#include "platform/ids.h"
#include "platform/windowmessages.h"
#include "settings/settings.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace command;

constexpr char kCzechOrderKey[] = "lists/czechOrder";

// A menu bar puts the menus after a separator at its right end when the style asks for it; the
// application's own style stays in charge of everything else.
class RightAlignedMenusStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DrawMenuBarSeparator)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

CMainFrame::CMainFrame(CCatalog* catalog, CSettings* settings)
    : catalog(catalog), settings(settings), browseFolder(QDir::currentPath()),
      safety(std::make_unique<SafetyNet>(catalog)) {}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::startMainWindow(CCatalogApp& app, const CassetteExtents* loadedExtents) {
    app.frame = std::make_unique<CMainFrame>(&app.catalogue(), &app.settings());
    CMainFrame* frame = app.frame.get();
    const bool result = frame->createChildren(loadedExtents);
    frame->show();
    // The keyboard starts in the cassette list, so Down and Enter work at once.
    frame->cassettePanel->listCtrl()->setFocus(Qt::OtherFocusReason);
    return result;
}

bool CMainFrame::createChildren(const CassetteExtents* loadedExtents) {
    setWindowIcon(loadIcon(icon::kProgram));
    // Before the menus, whose undo items follow it.
    history = new CatalogHistory(*catalog, this, this);
    createMenus();

    // The filter field above both lists, then the tabs.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(4, 4, 4, 0);
    filterEdit = new QLineEdit(central);
    filterEdit->setAccessibleName(QStringLiteral("Filtr"));
    filterEdit->setPlaceholderText(QStringLiteral("Filtr (Ctrl+F)"));
    auto* filterCount = new QLabel(central);
    filterCount->setAccessibleName(QString::fromUtf8("Počet zobrazených"));
    filterRow->addWidget(filterEdit, 1);
    filterRow->addWidget(filterCount);
    layout->addLayout(filterRow);
    tabs = new QTabWidget(central);
    setControlId(tabs, control::kTabs);
    tabs->setDocumentMode(true);
    tabs->setAccessibleName(QStringLiteral("Karty"));
    tabs->tabBar()->setAccessibleName(QStringLiteral("Karty"));
    layout->addWidget(tabs, 1);
    setCentralWidget(central);

    cassettePanel = new CCassettePanel(catalog, settings, this, tabs, history, loadedExtents);
    filmList = new CFilmListWnd(catalog, settings, this, tabs);
    // The film list takes a whole edit's messages before it changes its rows.
    connect(history, &CatalogHistory::editStarting, filmList, &CFilmListWnd::beginChanges);
    connect(history, &CatalogHistory::editFinished, filmList, &CFilmListWnd::endChanges);
    // Undoing back to the saved state leaves nothing to save.
    connect(&history->stack(), &QUndoStack::cleanChanged, this, [this](bool clean) {
        modified = !clean;
        updateTitle();
    });
    tabs->addTab(cassettePanel, QStringLiteral("Kazety"));
    tabs->addTab(filmList, QStringLiteral("Filmy"));
    tabs->setCurrentIndex(0);
    connect(tabs, &QTabWidget::currentChanged, this, &CMainFrame::onTabChanged);
    connect(cassettePanel, &CCassettePanel::findRequested, this, &CMainFrame::onFind);

    filmList->setCzechOrder(action(kCzechOrder)->isChecked());
    cassettePanel->setCzechOrder(action(kCzechOrder)->isChecked());
    filter = new ListFilter(catalog, filmList, cassettePanel, tabs, filterEdit, filterCount, this);
    // A change of the catalogue makes the filter's lists out of date; the rows it brings stay shown.
    connect(history, &CatalogHistory::editStarting, filter, &ListFilter::dropLists);
    connect(history, &CatalogHistory::editFinished, filter, &ListFilter::updateCount);
    auto* focusFilter = new QAction(this);
    focusFilter->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    connect(focusFilter, &QAction::triggered, this, [this] {
        filterEdit->setFocus(Qt::ShortcutFocusReason);
        filterEdit->selectAll();
    });
    addAction(focusFilter);

    createToolBar();
    restoreWindowState();
    updateTitle();
    return true;
}

QAction* CMainFrame::addCommand(QMenu* menu, const QString& text, int commandId,
                                void (CMainFrame::*handler)()) {
    auto* act = menu->addAction(text);
    if (commandId != 0)
        setControlId(act, commandId);
    // The menu shows the key after the tab; the same text makes the shortcut.
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        act->setShortcut(QKeySequence(text.mid(tab + 1)));
    if (handler != nullptr)
        connect(act, &QAction::triggered, this, handler);
    return act;
}

void CMainFrame::createMenus() {
    // The bar stays in the window even where the desktop has a global menu, so that "Help" keeps its place
    // at the bar's right end.
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);
    QMenu* file = bar->addMenu(QStringLiteral("&Soubor"));
    addCommand(file, QString::fromUtf8("&Nový"), kNew, &CMainFrame::onNew);
    addCommand(file, QString::fromUtf8("&Otevřít\tCtrl+O"), kOpen, &CMainFrame::onOpen);
    addCommand(file, QString::fromUtf8("&Uložit\tCtrl+S"), kSave, &CMainFrame::onSave);
    addCommand(file, QString::fromUtf8("Uložit j&ako..."), kSaveAs, &CMainFrame::onSaveAs);
    addCommand(file, QString::fromUtf8("Starší &verze..."), kVersions, &CMainFrame::onVersions);
    file->addSeparator();
    addCommand(file, QStringLiteral("&Export..."), kExport, &CMainFrame::onExport);
    addCommand(file, QString::fromUtf8("Ko&pírovat\tCtrl+C"), kCopy, &CMainFrame::onCopy);
    addCommand(file, QStringLiteral("Export &CSV..."), kExportCsv, &CMainFrame::onExportCsv);
    addCommand(file, QStringLiteral("I&mport CSV..."), kImportCsv, &CMainFrame::onImportCsv);
    file->addSeparator();
    addCommand(file, QString::fromUtf8("&Tisk seznamu filmů...\tCtrl+P"), kPrintFilmList,
               &CMainFrame::onPrintFilmList);
    addCommand(file, QString::fromUtf8("T&isk štítků..."), kPrintLabels, &CMainFrame::onPrintLabels);
    addCommand(file, QString::fromUtf8("Náhle&d tisku seznamu..."), kPreviewFilmList,
               &CMainFrame::onPreviewFilmList);
    addCommand(file, QString::fromUtf8("Náhled tisku &štítků..."), kPreviewLabels,
               &CMainFrame::onPreviewLabels);
    file->addSeparator();
    addCommand(file, QString::fromUtf8("Na&stavení..."), kSettings, &CMainFrame::onSettings);
    file->addSeparator();
    QAction* exitAction = addCommand(file, QStringLiteral("&Konec"), kExit, nullptr);
    connect(exitAction, &QAction::triggered, this, &QWidget::close);

    QMenu* list = bar->addMenu(QStringLiteral("S&eznam"));
    addCommand(list, QString::fromUtf8("&Zpět\tCtrl+Z"), kUndo, &CMainFrame::onUndo);
    addCommand(list, QString::fromUtf8("Z&novu\tCtrl+Y"), kRedo, &CMainFrame::onRedo);
    action(kRedo)->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    list->addSeparator();
    connect(&history->stack(), &QUndoStack::indexChanged, this, &CMainFrame::updateUndoActions);
    connect(&history->stack(), &QUndoStack::cleanChanged, this, &CMainFrame::updateUndoActions);
    addCommand(list, QString::fromUtf8("&Přidat...\tIns"), kAddCassette, nullptr);
    addCommand(list, QString::fromUtf8("Z&měnit...\tEnter"), kChangeCassette, nullptr);
    addCommand(list, QStringLiteral("&Odstranit\tDel"), kDeleteCassette, nullptr);
    list->addSeparator();
    addCommand(list, QString::fromUtf8("Pře&hled..."), kOverview, &CMainFrame::onOverview);
    addCommand(list, QString::fromUtf8("&Kam nahrát..."), kWhereToRecord, &CMainFrame::onWhereToRecord);
    list->addSeparator();
    sortByMenu = list->addMenu(QString::fromUtf8("&Řadit podle"));
    connect(sortByMenu, &QMenu::aboutToShow, this, &CMainFrame::fillSortMenu);
    // Off by default: the lists sort texts by their bytes, as they always have.
    QAction* czech = addCommand(list, QString::fromUtf8("Řadit podle če&ské abecedy"), kCzechOrder, nullptr);
    czech->setCheckable(true);
    czech->setChecked(QSettings().value(QLatin1String(kCzechOrderKey), false).toBool());
    connect(czech, &QAction::toggled, this, [this](bool on) {
        QSettings().setValue(QLatin1String(kCzechOrderKey), on);
        filmList->setCzechOrder(on);
        cassettePanel->setCzechOrder(on);
    });
    connect(action(kAddCassette), &QAction::triggered, this,
            [this] { listCommand(&CCassettePanel::onNewCassette); });
    connect(action(kChangeCassette), &QAction::triggered, this,
            [this] { listCommand(&CCassettePanel::onChangeCassette); });
    connect(action(kDeleteCassette), &QAction::triggered, this,
            [this] { listCommand(&CCassettePanel::onDeleteCassette); });
    // Both Enter keys change the cassette.
    action(kChangeCassette)->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});

    updateUndoActions();

    QMenu* find = bar->addMenu(QStringLiteral("&Hledej"));
    addCommand(find, QStringLiteral("&Najdi...\tF7"), kFind, &CMainFrame::onFind);
    addCommand(find, QString::fromUtf8("N&ajdi další\tF3"), kFindNext, &CMainFrame::onFindNext);

    // "Help" at the right end of the same bar, so Alt+P and the arrow keys reach it like the others
    // (Alt+H is "Hledej").
    bar->addSeparator();
    QMenu* help = bar->addMenu(QStringLiteral("Hel&p"));
    addCommand(help, QString::fromUtf8("&Nápověda\tF1"), kHelp, &CMainFrame::onHelp);
    addCommand(help, QStringLiteral("&O programu..."), kAbout, &CMainFrame::onAbout);
    // A child of the frame made after the bar, so it is deleted after the bar that uses it.
    auto* barStyle = new RightAlignedMenusStyle;
    barStyle->setParent(this);
    bar->setStyle(barStyle);
}

void CMainFrame::createToolBar() {
    toolBar = new QToolBar(tabs);
    toolBar->setIconSize(QSize(16, 16));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setAccessibleName(QStringLiteral("Panel nástrojů"));
    const struct {
        int command;
        const char* tip;
    } buttons[] = {
        {kNew, "Nový seznam"},
        {kOpen, "Otevřít seznam"},
        {kSave, "Uložit seznam"},
        {kSaveAs, "Uložit jako..."},
        {0, nullptr},
        {kPrintFilmList, "Tisk"},
        {kExport, "Export"},
        {0, nullptr},
        {kCopy, "Kopírovat"},
    };
    for (const auto& button : buttons) {
        if (button.command == 0) {
            toolBar->addSeparator();
            continue;
        }
        QAction* act = action(button.command);
        act->setIcon(loadIcon(button.command));
        act->setToolTip(QString::fromUtf8(button.tip));
        toolBar->addAction(act);
        // A screen reader says the tip, as the eye reads the picture.
        toolBar->widgetForAction(act)->setAccessibleName(QString::fromUtf8(button.tip));
    }
    tabs->setCornerWidget(toolBar, Qt::TopRightCorner);
    // The buttons that show what a narrow window cuts off.
    if (auto* more = toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QString::fromUtf8("Další tlačítka"));
    if (auto* more = menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button")))
        more->setAccessibleName(QString::fromUtf8("Další nabídky"));
}

QAction* CMainFrame::action(int commandId) const {
    const QList<QAction*> all = findChildren<QAction*>();
    for (QAction* act : all)
        if (controlId(act) == commandId)
            return act;
    return nullptr;
}

QString CMainFrame::displayFileName() const {
    if (catalog == nullptr || catalog->fileName.isEmpty())
        return {};
    return displayName(catalog->fileName.data());
}

void CMainFrame::updateTitle() {
    const QString name = displayFileName();
    QString title = QStringLiteral("Ralo 3: ") + (name.isEmpty() ? QString::fromUtf8("Bez názvu") : name);
    if (modified)
        title += QLatin1Char('*');
    setWindowTitle(title);
}

bool CMainFrame::panelShown() const {
    return tabs != nullptr && tabs->currentWidget() == cassettePanel;
}

void CMainFrame::onTabChanged() {
    // Add, change and remove do nothing while "Filmy" is shown, so they are greyed out there.
    const bool panel = panelShown();
    for (int id : {kAddCassette, kChangeCassette, kDeleteCassette})
        action(id)->setEnabled(panel);
}

void CMainFrame::fillSortMenu() {
    // Sorting without the mouse: the header's columns of the list shown, the one sorted by ticked.
    sortByMenu->clear();
    const bool panel = panelShown();
    QTableView* view = panel ? cassettePanel->listCtrl() : filmList->listCtrl();
    int sorted = panel ? cassettePanel->sortedBy() : filmList->sortedBy();
    if (!panel && sorted < 0)
        sorted = 3; // catalogue order, as a click on "kazeta" gives it
    auto* group = new QActionGroup(sortByMenu);
    QString used;
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        QString text = view->model()->headerData(column, Qt::Horizontal).toString();
        // Each item its own letter: the first of its name that no item above has taken.
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i].isLetter() && !used.contains(text[i].toLower())) {
                used += text[i].toLower();
                text.insert(i, QLatin1Char('&'));
                break;
            }
        QAction* item = sortByMenu->addAction(text);
        item->setCheckable(true);
        item->setChecked(column == sorted);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, panel, column] {
            if (panel)
                cassettePanel->sortByColumn(column);
            else
                filmList->sortByColumn(column);
        });
    }
}

void CMainFrame::listCommand(void (CCassettePanel::*command)()) {
    if (!panelShown())
        return;
    (cassettePanel->*command)();
    cassettePanel->update();
}

void CMainFrame::updateUndoActions() {
    // "Zpět: Odstranit kazety (3)"; greyed with nothing to undo.
    const QUndoStack& stack = history->stack();
    const auto show = [this](int id, const char* utf8Name, bool can, const QString& what, const char* key) {
        QString text = QString::fromUtf8(utf8Name);
        // A step named after a file may hold "&", which would make a mnemonic of the next letter.
        if (can && !what.isEmpty())
            text += QStringLiteral(": ") + QString(what).replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* act = action(id);
        act->setText(text + QLatin1Char('\t') + QLatin1String(key));
        act->setEnabled(can);
    };
    show(kUndo, "&Zpět", stack.canUndo(), stack.undoText(), "Ctrl+Z");
    show(kRedo, "Z&novu", stack.canRedo(), stack.redoText(), "Ctrl+Y");
}

void CMainFrame::onUndo() {
    history->stack().undo();
}

void CMainFrame::onRedo() {
    history->stack().redo();
}

void CMainFrame::markSaved() {
    history->setClean();
    modified = false;
    updateTitle();
}

void CMainFrame::forgetHistory() {
    history->clear();
    modified = false;
    updateTitle();
}

void CMainFrame::onCatalogChanged(int wParam, CCassette* cassette) {
    filmList->onCassetteChanged(cassette, wParam != 0);
    // The title shows the file name and the mark; an edit of many cassettes sets it once.
    if (!modified) {
        modified = true;
        updateTitle();
    }
    safety->catalogueChanged([this] { writeRecovery(); });
}

void CMainFrame::onSelectCassette(CCassette* cassette) {
    if (cassette == nullptr)
        return;
    cassettePanel->selectCassette(cassette);
    tabs->setCurrentIndex(0);
}

bool CMainFrame::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::None && (type == KL_KAZ_CHANGED || type == RLFW_SEL_KAZ)) {
        auto* message = static_cast<WindowMessageEvent*>(event);
        if (type == KL_KAZ_CHANGED)
            onCatalogChanged(message->wParam, message->lParam);
        else
            onSelectCassette(message->lParam);
        event->accept();
        return true;
    }
    // After the event, so that a question does not open inside the activation.
    if (type == QEvent::WindowActivate)
        QTimer::singleShot(0, this, &CMainFrame::checkFileOnDisk);
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!confirmSave()) {
        event->ignore();
        return;
    }
    saveWindowState();
    // The guide belongs to this window and goes with it.
    if (auto* help = findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly))
        help->close();
    event->accept();
}

void CMainFrame::restoreWindowState() {
    if (!restoreGeometry(loadWindowGeometry()))
        resize(firstWindowSize(screen()->availableGeometry().size()));
}

void CMainFrame::saveWindowState() const {
    storeWindowGeometry(saveGeometry());
}

void CMainFrame::onHelp() {
    showHelpWindow(this);
}

void CMainFrame::onAbout() {
    AboutDialog dialog(QFile::decodeName(QByteArray(CSettings::filePath().data())), this);
    dialog.exec();
}
