#pragma once

#include "model/room.h"

#include <QDialog>
#include <vector>

class CCatalog;
class CCassette;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

// "Kam nahrát...": the length of a recording and its speed in, the cassettes with room for it out, best
// fit first, each with its free minutes and the position to wind to. OK, Enter or a double click on a
// row chooses that cassette.
class RoomDialog : public QDialog {
    Q_OBJECT
public:
    RoomDialog(const CCatalog& catalog, bool hoursMinutes, QWidget* parent);

    // The cassette chosen with OK; null when none was (no row, or Zrušit).
    CCassette* chosen() const { return chosenCassette; }

    QLineEdit* lengthField() const { return lengthEdit; }
    QTableWidget* list() const { return table; }
    QRadioButton* longPlayButton() const { return longPlay; }
    QString statusText() const;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    const CCatalog& catalog;
    bool hoursMinutes;
    QLineEdit* lengthEdit = nullptr;
    QRadioButton* standardPlay = nullptr;
    QRadioButton* longPlay = nullptr;
    QTableWidget* table = nullptr;
    QLabel* status = nullptr;
    std::vector<RoomOnTape> rooms;
    CCassette* chosenCassette = nullptr;
};
