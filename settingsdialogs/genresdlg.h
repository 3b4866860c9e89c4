#pragma once

#include "model/itemlist.h"
#include "model/text.h"
#include "settings/settings.h"

#include <QDialog>
#include <QListWidget>

// The genre names with buttons to add (1000), change (1001) and remove (1002) one. Every change acts on
// the working list `names` only, given at construction; the list box (1041) shows it sorted.
class CGenresDlg : public QDialog {
    Q_OBJECT
public:
    CGenresDlg(QWidget* parent, CItemList<CText>* names);

    int exec() override;

private:
    void fillList();
    // The working-list index of the selected row, or -1.
    int selectedIndex() const;
    void onNew();
    void onChange();
    void onRemove();

    CItemList<CText>* names = nullptr;
    QListWidget* listBox;
};

// Runs the genre dialog on a copy of the settings' genres; OK puts the copy into the settings.
// Returns whether the dialog was confirmed.
bool editGenres(QWidget* parent, CSettings* settings);
