// Placeholders for the print previews until their real code joins this library.
#include "app/mainframe.h"

void CMainFrame::onPreviewFilmList() {}

void CMainFrame::onPreviewLabels() {}
