#pragma once

#include "output/csvformat.h"
#include "output/csvimport.h"

#include <QDialog>

class CatalogHistory;
class QComboBox;
class QRadioButton;

// The CSV export's choices, kept with QSettings in the user's config folder: ';' and UTF-8 unless
// chosen otherwise.
CsvFormat loadCsvFormat();
void saveCsvFormat(const CsvFormat& format);

// "Export CSV": the separator and the encoding, OK and Zrušit.
class CsvExportDlg : public QDialog {
    Q_OBJECT
public:
    CsvExportDlg(QWidget* parent, const CsvFormat& format);
    CsvFormat format() const;

private:
    QComboBox* separator = nullptr;
    QRadioButton* utf8 = nullptr;
    QRadioButton* cp1250 = nullptr;
};

// "Import CSV": what the import will do, before anything changes, with OK and Zrušit.
class CsvImportDlg : public QDialog {
    Q_OBJECT
public:
    CsvImportDlg(QWidget* parent, const QString& fileName, const CsvImport& import);
};

// What the import found, into the catalogue as one undo step: the films for cassettes it has already
// (each such cassette changed once) and the new cassettes at its end. Nothing when it changes nothing.
void importCsvAsOneStep(CatalogHistory& history, CsvImport& import);
