#pragma once

// The program's numbers for its commands, controls and pictures, by name. The numbers stay what they
// are: actions and controls carry them (platform/controlid.h), the tests find controls by them, and the
// pictures are chosen by them.

// Commands of the menu, the toolbar, the accelerators and the cassette panel's buttons.
namespace command {
inline constexpr int kNew = 40001;
inline constexpr int kOpen = 40002;
inline constexpr int kSave = 40003;
inline constexpr int kSaveAs = 40004;
inline constexpr int kPrintFilmList = 40005;
inline constexpr int kAbout = 40006;
inline constexpr int kAddCassette = 40007;
inline constexpr int kChangeCassette = 40008;
inline constexpr int kDeleteCassette = 40009;
inline constexpr int kSettings = 40010;
inline constexpr int kPrintLabels = 40015;
inline constexpr int kFind = 40016;
inline constexpr int kFindNext = 40017;
inline constexpr int kExport = 40020;
inline constexpr int kCopy = 40021;
// Ours, outside the numbers the original program used.
inline constexpr int kPreviewFilmList = 40030;
inline constexpr int kPreviewLabels = 40031;
inline constexpr int kHelp = 40032;
inline constexpr int kUndo = 40033;
inline constexpr int kRedo = 40034;
inline constexpr int kVersions = 40035;
inline constexpr int kExportCsv = 40040;
inline constexpr int kImportCsv = 40041;
inline constexpr int kOverview = 40042;
inline constexpr int kWhereToRecord = 40050;
inline constexpr int kCzechOrder = 40051;
inline constexpr int kExit = 57665;
} // namespace command

// Pictures by resource id; the toolbar's pictures go by their command's id.
namespace icon {
inline constexpr int kProgram = 102;
inline constexpr int kAdd = 111;
inline constexpr int kRemove = 112;
inline constexpr int kChange = 113;
inline constexpr int kFind = 120;
} // namespace icon

// Controls, by the window that holds them: a number is unique only within its window.
namespace control {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kTabs = 201; // the main frame's tabs

namespace cassettePanel {
inline constexpr int kWindow = 108;
inline constexpr int kList = 1006;
} // namespace cassettePanel

namespace filmList {
inline constexpr int kWindow = 1000;
inline constexpr int kList = 1101;
} // namespace filmList

// The fields the cassette dialog and the cassette view share.
namespace cassetteForm {
inline constexpr int kNumber = 1007;
inline constexpr int kLabel = 1008;
inline constexpr int kLength = 1009;
inline constexpr int kFilms = 1010;
inline constexpr int kFreeTime = 1012;
} // namespace cassetteForm

namespace cassetteDlg {
inline constexpr int kAddFilm = 1013;
inline constexpr int kChangeFilm = 1016;
inline constexpr int kRemoveFilm = 1017;
} // namespace cassetteDlg

namespace filmDlg {
inline constexpr int kStart = 1014;
inline constexpr int kTitle = 1015;
inline constexpr int kEnd = 1016;
inline constexpr int kGenre = 1017;
inline constexpr int kStandardPlay = 1018;
inline constexpr int kLongPlay = 1019;
} // namespace filmDlg

namespace findDlg {
inline constexpr int kText = 1044;
inline constexpr int kFromStart = 1045;
inline constexpr int kNext = 1046;
inline constexpr int kPartOfName = 1047;
} // namespace findDlg

namespace settingsDlg {
inline constexpr int kStartupPath = 1022;
inline constexpr int kBrowse = 1023;
// Each printed column: its print box, position and font button, in the record's order.
inline constexpr int kTitlePrinted = 1024, kTitlePosition = 1027, kTitleFont = 1030;
inline constexpr int kGenrePrinted = 1025, kGenrePosition = 1028, kGenreFont = 1031;
inline constexpr int kLengthPrinted = 1026, kLengthPosition = 1029, kLengthFont = 1032;
inline constexpr int kCassettePrinted = 1041, kCassettePosition = 1042, kCassetteFont = 1043;
inline constexpr int kStartPrinted = 1044, kStartPosition = 1051, kStartFont = 1045;
inline constexpr int kEndPrinted = 1046, kEndPosition = 1052, kEndFont = 1047;
inline constexpr int kLabelTop = 1033;
inline constexpr int kLabelLeft = 1034;
inline constexpr int kLabelBottom = 1035;
inline constexpr int kLabelFont = 1036;
inline constexpr int kListTop = 1037;
inline constexpr int kListLeft = 1038;
inline constexpr int kListBottom = 1039;
inline constexpr int kGenres = 1040;
inline constexpr int kHoursMinutes = 1048;
inline constexpr int kMinutes = 1049;
inline constexpr int kAssociate = 1050;
inline constexpr int kExportOptions = 1056;
} // namespace settingsDlg

namespace genresDlg {
inline constexpr int kAdd = 1000;
inline constexpr int kChange = 1001;
inline constexpr int kRemove = 1002;
inline constexpr int kList = 1041;
} // namespace genresDlg

namespace genreNameDlg {
inline constexpr int kName = 1043;
} // namespace genreNameDlg

namespace exportDlg {
inline constexpr int kTabs = 1052;
inline constexpr int kSpaces = 1053;
// The width of each column.
inline constexpr int kTitleWidth = 1055;
inline constexpr int kLengthWidth = 1057;
inline constexpr int kCassetteWidth = 1058;
inline constexpr int kStartWidth = 1059;
inline constexpr int kEndWidth = 1060;
inline constexpr int kGenreWidth = 1061;
inline constexpr int kCp1250 = 1062;
inline constexpr int kUtf8 = 1063;
} // namespace exportDlg

namespace csvExportDlg {
inline constexpr int kSeparator = 1201;
inline constexpr int kUtf8 = 1202;
inline constexpr int kCp1250 = 1203;
} // namespace csvExportDlg

namespace csvImportDlg {
inline constexpr int kSummary = 1204;
inline constexpr int kProblems = 1205;
} // namespace csvImportDlg

namespace overviewDlg {
inline constexpr int kText = 1206;
inline constexpr int kBars = 1207;
inline constexpr int kCopy = 1208;
} // namespace overviewDlg
} // namespace control
