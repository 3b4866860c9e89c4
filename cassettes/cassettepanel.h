#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class CCatalog;
class CCassette;
class CSettings;
class CassetteForm;
class QTableView;
class QPushButton;
class QSplitter;
class CassetteRowModel;
class ReportColumns;

// The "Kazety" tab: the cassette list (control 1006), a read-only detail pane under it and four icon
// buttons. Every committed change is reported to the frame with KL_KAZ_CHANGED.
class CCassettePanel : public QWidget {
    Q_OBJECT
public:
    // Made as a child of parent, on the catalogue and settings it shows; frame receives its window
    // messages. The panel is the cassette panel (control 108) from the start.
    CCassettePanel(CCatalog* catalog, CSettings* settings, QObject* frame, QWidget* parent);
    ~CCassettePanel() override;

    void setCatalog(CCatalog* catalog);
    void fillAll();
    void onNewCassette();
    void onChangeCassette();
    void onDeleteCassette();
    // The confirmed part of onDeleteCassette: each cassette announced while it exists, then destroyed;
    // their rows leave together at the end.
    void deleteCassettes(const std::vector<int>& rows);
    void selectCassette(CCassette* cassette);
    int findCassetteRow(const CCassette* cassette) const;
    std::vector<CCassette*> getSelectedCassettes() const;
    int findFilm(const char* text, int matchOptions, bool fromStart);
    void sortByColumn(int column);

    QTableView* listCtrl() const { return list; }
    CassetteForm* detail() const { return detailPane; }

Q_SIGNALS:
    void findRequested(); // the find button: command 40016 for the frame

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeEvent(QCloseEvent* event) override;
    QPushButton* makeButton(int id, int icon, const char* utf8Tip, std::function<void()> action);
    void followRow(int row);
    // Decided: the pane never keeps a cassette that is about to be destroyed.
    void clearPaneIfShowing(const CCassette* cassette);
    void selectRow(int row);
    int firstSelectedRow() const;
    std::vector<int> selectedRows() const; // ascending
    void fitColumns();

    // The list, its model, the pane and the buttons.
    void createWindow();

    CCatalog* catalog = nullptr;
    CSettings* settings = nullptr;
    QObject* frame = nullptr;
    QTableView* list = nullptr;
    CassetteRowModel* model = nullptr;
    ReportColumns* columns = nullptr;
    QSplitter* splitter = nullptr;
    CassetteForm* detailPane = nullptr;
    bool followPaused = false;
};
