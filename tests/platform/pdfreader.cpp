/*
 * Runs poppler's tools on a PDF, lets them write into a temporary folder and loads the result from
 * there before the folder goes. One path parses word boxes out of pdftotext's markup, the other
 * loads a page picture from pdftoppm.
 */
#include "tests/platform/pdfreader.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

// True only for a normal exit with code 0; a program that fails to start or runs past 30 seconds
// gives false.
bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QString unescape(QString text) {
    // The ampersand comes last: "&amp;lt;" must end as "&lt;", not as "<".
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace

std::vector<PdfWord> readPdfWords(const QString& pdfPath, int* pageCount) {
    std::vector<PdfWord> words;
    QTemporaryDir dir;
    const QString html = dir.filePath(QStringLiteral("words.html"));
    if (!run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, html}))
        return words;
    QFile file(html);
    if (!file.open(QIODevice::ReadOnly))
        return words;
    const QString content = QString::fromUtf8(file.readAll());

    // A page tag matches without captures; a word fills 1 to 5.
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                       "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    // Each page tag raises this before its words follow, so the first page is 0.
    int page = -1;
    for (auto it = tag.globalMatch(content); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        PdfWord word;
        word.page = page;
        word.left = m.captured(1).toDouble() * kMmPerPoint;
        word.top = m.captured(2).toDouble() * kMmPerPoint;
        word.right = m.captured(3).toDouble() * kMmPerPoint;
        word.bottom = m.captured(4).toDouble() * kMmPerPoint;
        word.text = unescape(m.captured(5));
        words.push_back(word);
    }
    // Reached only after a successful read; the early returns leave *pageCount untouched.
    if (pageCount != nullptr)
        *pageCount = page + 1;
    return words;
}

QImage renderPdfPage(const QString& pdfPath, int page) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // The tool counts pages from 1, callers from 0.
    const QString number = QString::number(page + 1);
    if (!run(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"), QStringLiteral("-png"),
              QStringLiteral("-singlefile"), QStringLiteral("-f"), number, QStringLiteral("-l"), number,
              pdfPath, prefix}))
        return {};
    // With -singlefile the name gets no page number, just ".png".
    return QImage(prefix + QStringLiteral(".png"));
}
