/*
 * Shows a catalogue's statistics in a dialog, as read-only text above a bar chart of the genres.
 * The dialog's constructor joins the lines into one string, which fills the text field and is what
 * the copy button later puts on the clipboard. The chart turns the genres into finished row texts
 * and keeps the largest film count when it is made, so painting never goes back to the statistics.
 * Its size hint and its painting measure the same columns and gaps, and must be changed together.
 */
#include "app/overviewdlg.h"

#include "model/cp1250.h"
#include "output/csvformat.h"
#include "platform/controlid.h"
#include "platform/ids.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kRowGap = 4;
constexpr int kBarWidth = 240;

QString utf8Text(const std::string& cp1250) {
    std::string utf8;
    appendUtf8FromCp1250(utf8, cp1250);
    return QString::fromUtf8(utf8.c_str());
}

} // namespace

// The rows keep the order of genres and hold copies, so the caller's vector may go away
// afterwards.
GenreBars::GenreBars(QWidget* parent, const std::vector<CatalogStats::Genre>& genres) : QWidget(parent) {
    for (const CatalogStats::Genre& genre : genres) {
        rows.push_back({genre.name.empty() ? QString::fromUtf8("(bez druhu)") : utf8Text(genre.name),
                        QString::fromUtf8(czechCount(genre.films, "film", "filmy", "filmů", true).c_str()) +
                            QStringLiteral(", ") +
                            QString::fromUtf8(formatHoursMinutes(genre.seconds).c_str()),
                        genre.films});
        // The scale of all bars: counts 4, 10 and 7 leave 10 here. Without genres it stays 0,
        // which barLength answers with 0 instead of dividing.
        most = std::max(most, genre.films);
    }
    setAccessibleName(QString::fromUtf8("Druhy jako pruhy"));
}

int GenreBars::barLength(uint64_t count, uint64_t most, int width) {
    if (count == 0 || most == 0 || width <= 0)
        return 0;
    // Divided as doubles, since whole numbers would give 0 for all but the largest. In 240 pixels,
    // 1 of 4 films gives 60; 1 of 1000 gives 0.24, cut to 0 and raised to 1.
    return std::max(1, int(double(count) / double(most) * width));
}

QSize GenreBars::sizeHint() const {
    const QFontMetrics metrics(font());
    int nameWidth = 0, figuresWidth = 0;
    for (const Row& row : rows) {
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(row.name));
        figuresWidth = std::max(figuresWidth, metrics.horizontalAdvance(row.figures));
    }
    // Two gaps stand before the bar and two after it, as in paintEvent, so at this width the
    // longest bar gets exactly kBarWidth. Three rows of 16-pixel text need 3 * 20 + 4 = 64 pixels
    // of height.
    return {nameWidth + kBarWidth + figuresWidth + 4 * kRowGap,
            int(rows.size()) * (metrics.height() + kRowGap) + kRowGap};
}

void GenreBars::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    int nameWidth = 0, figuresWidth = 0;
    for (const Row& row : rows) {
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(row.name));
        figuresWidth = std::max(figuresWidth, metrics.horizontalAdvance(row.figures));
    }
    const int barLeft = nameWidth + 2 * kRowGap;
    // Names and figures keep their full width and only the bars give way when the widget is
    // narrow.
    const int barSpace = std::max(1, width() - barLeft - figuresWidth - 2 * kRowGap);
    const QColor bar = palette().color(QPalette::Highlight);
    const int lineHeight = metrics.height();
    int y = kRowGap;
    for (const Row& row : rows) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(kRowGap, y, nameWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                         row.name);
        const int length = barLength(row.films, most, barSpace);
        painter.fillRect(QRect(barLeft, y + 2, length, lineHeight - 4), bar);
        // The figures follow the end of their own bar, not a common column; after the longest bar
        // their rectangle ends at the widget's right edge.
        painter.drawText(QRect(barLeft + length + kRowGap, y, figuresWidth + kRowGap, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, row.figures);
        y += lineHeight + kRowGap;
    }
}

OverviewDlg::OverviewDlg(QWidget* parent, const CatalogStats& stats)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QString::fromUtf8("Přehled"));
    for (const std::string& line : statsLines(stats, true))
        lines += QString::fromUtf8(line.c_str()) + QLatin1Char('\n');

    auto* text = new QPlainTextEdit(lines, this);
    setControlId(text, control::overviewDlg::kText);
    text->setReadOnly(true);
    text->setAccessibleName(QString::fromUtf8("Přehled seznamu"));
    auto* bars = new GenreBars(this, stats.genres);
    setControlId(bars, control::overviewDlg::kBars);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(bars);
    scroll->setWidgetResizable(true);
    scroll->setAccessibleName(bars->accessibleName());
    // Without genres the chart is hidden, and the layout leaves its room to the text.
    scroll->setVisible(!stats.genres.empty());

    auto* copyButton = new QPushButton(QString::fromUtf8("&Kopírovat"), this);
    setControlId(copyButton, control::overviewDlg::kCopy);
    connect(copyButton, &QPushButton::clicked, this, &OverviewDlg::copy);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    setControlId(ok, control::kOk);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copyButton);
    buttons->addStretch();
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text, 1);
    // The bars take the height they need, up to a screenful, and scroll beyond.
    scroll->setMaximumHeight(std::min(bars->sizeHint().height() + 2 * scroll->frameWidth(), 400));
    layout->addWidget(scroll);
    layout->addLayout(buttons);
    resize(560, 520);
}

// Takes the whole text, whatever is selected in the field, and leaves the dialog open.
void OverviewDlg::copy() const {
    QApplication::clipboard()->setText(lines);
}
