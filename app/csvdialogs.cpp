/*
 * Asks for the CSV export format, previews a CSV import and carries the import out. One table of
 * separators ties together the stored setting, the combo box rows and the character written to the
 * file. The export dialog starts from a format passed in and hands back the chosen one through
 * format(), while loading and storing it is left to the caller. The import dialog just describes a
 * parsed import; importCsvAsOneStep changes the catalogue afterwards, through the history so that
 * it can be undone.
 */
#include "app/csvdialogs.h"

#include "cassettes/cataloghistory.h"
#include "model/cassette.h"
#include "platform/controlid.h"
#include "platform/dialogbuttons.h"
#include "platform/ids.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// These names are in users' stored settings: after a rename, earlier choices are no longer found
// and the defaults apply.
constexpr char kSeparatorKey[] = "csv/separator";
constexpr char kEncodingKey[] = "csv/encoding";

// The stored key is separate from the visible text, so the wording in the dialog can change
// without losing a saved choice.
struct SeparatorChoice {
    char separator;
    const char* key;  // in QSettings
    const char* text; // in the dialog
};
// The order is also the order of the combo box rows: format() uses the row number as an index into
// this table.
constexpr SeparatorChoice kSeparators[] = {
    {';', "semicolon", "Středník (;)"},
    {',', "comma", "Čárka (,)"},
    {'\t', "tab", "Tabulátor"},
};

// Empty for a character that is not in the table.
QString separatorName(char separator) {
    for (const SeparatorChoice& choice : kSeparators)
        if (choice.separator == separator)
            return QString::fromUtf8(choice.text);
    return {};
}

} // namespace

// Starts from CsvFormat's defaults and overrides them with values it recognises: a stored "tab"
// gives '\t', while a missing or unknown word leaves the default in place.
CsvFormat loadCsvFormat() {
    QSettings settings;
    CsvFormat format;
    const QString separator = settings.value(QLatin1String(kSeparatorKey)).toString();
    for (const SeparatorChoice& choice : kSeparators)
        if (separator == QLatin1String(choice.key))
            format.separator = choice.separator;
    if (settings.value(QLatin1String(kEncodingKey)).toString() == QLatin1String("cp1250"))
        format.encoding = CsvEncoding::Cp1250;
    return format;
}

// A separator outside the table writes nothing, so the previously stored one stays. The encoding
// is written each time.
void saveCsvFormat(const CsvFormat& format) {
    QSettings settings;
    for (const SeparatorChoice& choice : kSeparators)
        if (choice.separator == format.separator)
            settings.setValue(QLatin1String(kSeparatorKey), QLatin1String(choice.key));
    settings.setValue(QLatin1String(kEncodingKey),
                      QLatin1String(format.encoding == CsvEncoding::Cp1250 ? "cp1250" : "utf8"));
}

// The window hints leave a title bar without a close button; Escape still rejects the dialog.
CsvExportDlg::CsvExportDlg(QWidget* parent, const CsvFormat& format)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Export CSV"));
    separator = new QComboBox(this);
    setControlId(separator, control::csvExportDlg::kSeparator);
    for (const SeparatorChoice& choice : kSeparators)
        separator->addItem(QString::fromUtf8(choice.text));
    // Without a match the combo box stays on its first row, the semicolon, which Qt selects when
    // the first item is added.
    for (int i = 0; i < int(std::size(kSeparators)); ++i)
        if (kSeparators[i].separator == format.separator)
            separator->setCurrentIndex(i);
    auto* separatorLabel = new QLabel(QString::fromUtf8("&Oddělovač:"), this);
    // The buddy makes the label's Alt+O shortcut move the focus to the combo box.
    separatorLabel->setBuddy(separator);
    separator->setAccessibleName(QString::fromUtf8("Oddělovač"));

    auto* encodingLabel = new QLabel(QString::fromUtf8("Kódování:"), this);
    utf8 = new QRadioButton(QString::fromUtf8("&UTF-8 (pro LibreOffice a Excel)"), this);
    setControlId(utf8, control::csvExportDlg::kUtf8);
    cp1250 = new QRadioButton(QStringLiteral("&Windows-1250"), this);
    setControlId(cp1250, control::csvExportDlg::kCp1250);
    auto* encodings = new QButtonGroup(this);
    for (QRadioButton* radio : {utf8, cp1250}) {
        encodings->addButton(radio);
        // The group's caption is put in front, because a screen reader would otherwise announce
        // the bare encoding name. The '&' marks a shortcut and is removed: "Kódování:
        // Windows-1250".
        radio->setAccessibleName(QString::fromUtf8("Kódování: ") + radio->text().remove(QLatin1Char('&')));
    }
    (format.encoding == CsvEncoding::Cp1250 ? cp1250 : utf8)->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow(separatorLabel, separator);
    auto* encodingBox = new QVBoxLayout;
    encodingBox->addWidget(utf8);
    encodingBox->addWidget(cp1250);
    form->addRow(encodingLabel, encodingBox);
    auto [ok, cancel] = addOkCancel(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

CsvFormat CsvExportDlg::format() const {
    CsvFormat result;
    // currentIndex() is -1 when no row is selected; max() turns that into row 0 rather than
    // reading before the table.
    result.separator = kSeparators[std::max(0, separator->currentIndex())].separator;
    result.encoding = cp1250->isChecked() ? CsvEncoding::Cp1250 : CsvEncoding::Utf8;
    return result;
}

// Reads the parsed import without changing it, so Cancel needs no undoing.
CsvImportDlg::CsvImportDlg(QWidget* parent, const QString& fileName, const CsvImport& import)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Import CSV"));
    auto* file = new QLabel(QFileInfo(fileName).fileName(), this);
    // A file name may contain characters that look like markup; plain text shows them literally.
    file->setTextFormat(Qt::PlainText);
    auto* summary = new QLabel(QString::fromUtf8(csvImportSummary(import, true, 3).c_str()), this);
    setControlId(summary, control::csvImportDlg::kSummary);
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summary->setAccessibleName(QString::fromUtf8("Co import udělá"));
    // The encoding and separator belong to the parsed import, not to the stored export choice. The
    // name is lowered to fit mid-sentence: "středník (;)".
    const QString form = QString::fromUtf8("Kódování: %1, oddělovač: %2")
                             .arg(import.encoding == CsvEncoding::Utf8 ? QStringLiteral("UTF-8")
                                                                       : QStringLiteral("Windows-1250"),
                                  separatorName(import.separator).toLower());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file);
    layout->addWidget(summary);
    layout->addWidget(new QLabel(form, this));
    // The list is added just when some rows failed; otherwise the dialog ends with the format
    // line.
    if (import.problemCount != 0) {
        // Every row the summary could not name, to be mended in the spreadsheet.
        QString lines;
        for (const CsvRowProblem& problem : import.problems)
            lines += QString::fromUtf8("řádek %1: %2\n")
                         .arg(problem.line)
                         .arg(QString::fromUtf8(problem.text.c_str()));
        // problemCount may be larger than the number of problems kept: with 8 counted and 5 kept,
        // five lines are followed by "...".
        if (import.problems.size() < import.problemCount)
            lines += QStringLiteral("...\n");
        auto* list = new QPlainTextEdit(lines, this);
        setControlId(list, control::csvImportDlg::kProblems);
        list->setReadOnly(true);
        list->setAccessibleName(QString::fromUtf8("Řádky, které nelze načíst"));
        layout->addWidget(list);
    }
    auto [ok, cancel] = addOkCancel(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

// The import is not const because its films are moved out on the way, so one import is good for
// one call.
void importCsvAsOneStep(CatalogHistory& history, CsvImport& import) {
    // Returning before beginStep keeps an empty step out of the undo history.
    if (!import.changesSomething())
        return;
    // Changes up to endStep belong to this step. A return added between the two calls would leave
    // the step open.
    history.beginStep(QStringLiteral("Import CSV"));
    // A cassette holding films A and B with an addition C is changed once, to A, B, C. An addition
    // without films is skipped, so that its cassette is not recorded as changed.
    for (const auto& addition : import.additions) {
        if (addition->films.itemCount == 0)
            continue;
        // The cassette's films as they are and the new ones after them, as one change of the cassette.
        CCassette content(*addition->cassette);
        content.films.splice(addition->films);
        history.changeCassette(addition->cassette, content);
    }
    // Position -1 puts the new cassettes at the end.
    if (import.newCassettes.itemCount != 0)
        history.addCassettes(import.newCassettes, -1, QStringLiteral("Import CSV"));
    history.endStep();
}
