// Find: the frame remembers the last search and runs it in whichever tab is shown; and "Kam nahrát...".
#include "app/listfilter.h"
#include "app/mainframe.h"
#include "cassettes/finddlg.h"
#include "cassettes/roomdlg.h"
#include "platform/cp1250.h"
#include "platform/messagebox.h"
#include "settings/settings.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

void CMainFrame::onFind() {
    // The dialog always opens on "from the start"; the part-of-name box shows the last choice.
    searchFromStart = true;
    CFindDlg dialog(this);
    dialog.matchOptions = searchOptions;
    dialog.fromStart = searchFromStart;
    dialog.text = searchText;
    if (dialog.exec() != QDialog::Accepted)
        return;
    searchFromStart = dialog.fromStart;
    searchOptions = dialog.matchOptions;
    searchText = dialog.text;
    runSearch();
}

void CMainFrame::onFindNext() {
    if (searchText.isEmpty()) {
        onFind();
        return;
    }
    searchFromStart = false;
    runSearch();
}

void CMainFrame::runSearch() {
    const char* text = searchText.data();
    int result = 0;
    if (tabs->currentWidget() == filmList)
        result = filmList->findFilm(text, searchOptions, searchFromStart);
    else if (tabs->currentWidget() == cassettePanel)
        result = cassettePanel->findFilm(text, searchOptions, searchFromStart);
    else
        return;
    if (result >= 0)
        return;
    showMessage(this, QLatin1Char('"') + fromCp1250(searchText) + QStringLiteral("\" nenalezen."),
                QString::fromUtf8("Hledání"), MessageButtons::Ok);
}

void CMainFrame::onWhereToRecord() {
    RoomDialog dialog(*catalog, settings->showHoursMinutes != 0, this);
    if (dialog.exec() != QDialog::Accepted || dialog.chosen() == nullptr)
        return;
    CCassette* cassette = dialog.chosen();
    // A cassette the filter hides is shown with every other one.
    if (cassettePanel->findCassetteRow(cassette) < 0) {
        filterEdit->clear();
        filter->apply();
    }
    tabs->setCurrentIndex(0);
    cassettePanel->selectCassette(cassette);
    cassettePanel->listCtrl()->setFocus(Qt::OtherFocusReason);
}
