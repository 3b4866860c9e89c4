#pragma once

#include "platform/controlid.h"
#include "settings/settings.h"
#include "tests/support/tempdir.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// Runs a step once the current modal answer has returned. A step that opens a dialog must run this way:
// the next queued answer can then reach that dialog from inside its event loop.
void later(std::function<void()> step);
// Clicks the button with that id on `dialog` as a later step, if `dialog` is still the modal one.
void clickLater(QWidget* dialog, int id);
void click(QWidget* dialog, int id);

QString textOf(QWidget* dialog, int id);
void setTextOf(QWidget* dialog, int id, const QString& text);
bool isChecked(QWidget* dialog, int id);
void setChecked(QWidget* dialog, int id, bool checked);

// Picks the row that reads `text` in the real font dialog's family, style or size list, as a click
// would, and lets the dialog's queued follow-up run.
void pickInFontDialog(QWidget* fontDialog, const QString& text);

// Every test here gets a fresh start-up directory, so "ralo.ini" lives in a folder of its own, and
// must have used every modal answer it queued.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string iniPath() const { return dir.file("ralo.ini"); }

    TempDir dir;
};

// The record's genre names, in stored order.
QStringList genreNames(const CSettings& settings);
void setGenres(CSettings& settings, const QStringList& names);
