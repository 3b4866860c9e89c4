/*
 * Creates the hidden warning label and fills it, one warning to a line.
 */
#include "cassettes/warningline.h"

#include "platform/cp1250.h"

#include <QLabel>
#include <QStringList>

QLabel* warningLine(QWidget* parent) {
    auto* line = new QLabel(parent);
    line->setObjectName(QStringLiteral("warnings"));
    line->setAccessibleName(QString::fromUtf8("Upozornění"));
    line->setWordWrap(true);
    // Without this, Qt could take a warning that contains markup for rich text.
    line->setTextFormat(Qt::PlainText);
    line->hide();
    return line;
}

void showWarnings(QLabel* line, const std::vector<std::string>& warnings) {
    QStringList lines;
    for (const std::string& warning : warnings)
        lines.append(fromCp1250(warning.c_str()));
    // An empty list clears the old text too.
    line->setText(lines.join(QLatin1Char('\n')));
    line->setVisible(!lines.isEmpty());
}
