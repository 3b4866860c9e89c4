#pragma once

#include "model/keptcopies.h"

#include <QDialog>
#include <string>
#include <vector>

class QTableWidget;

// "Starší verze": the kept versions of the open catalogue, newest first, with the time each was saved and
// its cassettes and films. A version that cannot be read whole is listed but cannot be chosen.
class VersionsDialog : public QDialog {
    Q_OBJECT
public:
    VersionsDialog(std::vector<VersionInfo> versions, QWidget* parent);

    // The chosen version's path after OK.
    std::string chosen() const;
    QTableWidget* table() const { return list; }

private:
    std::vector<VersionInfo> versions;
    QTableWidget* list = nullptr;
};
