#pragma once
// A grid whose row 0 holds its column titles (as the translation and the reports read them) keeps those
// titles in view while its rows scroll: the header shows row 0, which itself is hidden. The grid's property
// "titleRow" tells the translation that its titles are still row 0's.
#include <QTableWidget>

void KeepTitleRowInView(QTableWidget* grid);
