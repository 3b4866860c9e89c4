#pragma once

#include <QIcon>

// The program's own pictures by resource id: 102 program, 111 add, 112 remove, 113 change, 120 find,
// and the toolbar pictures by command id (40001 new, 40002 open, 40003 save, 40004 save as, 40005 print,
// 40020 export, 40021 copy). The desktop theme's picture of the same meaning (document-new, list-add ...)
// where it has one, our own SVG otherwise.
QIcon loadIcon(int id);
