#pragma once

#include <string>
#include <vector>

class QLabel;
class QWidget;

// The line under a dialog's fields that says what is odd about what they hold; hidden while nothing is.
// It never keeps the dialog from being confirmed.
QLabel* warningLine(QWidget* parent);
// Shows the warnings (code page 1250), one a line.
void showWarnings(QLabel* line, const std::vector<std::string>& warnings);
