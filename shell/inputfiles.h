#pragma once
// The files the window runs. The Run dialog's filters and the files taken
// when dropped on the window both come from this one list; the filter last
// chosen in the dialog is kept between sessions.
#include <QString>
#include <QStringList>

struct InputKind {
    const char* name;
    const char* patterns;  // wildcards separated by blanks
};
inline constexpr InputKind inputkinds[] = {
    {"Text Files", "*.txt"},
    {"Spreadsheets", "*.csv *.tsv *.xlsx"},
};

// Every file the window reads in one filter, then a filter per kind, e.g.
// "Text Files (*.txt)", then "All Files (*)". The first is selected until the
// user chooses another, which is kept (keptinputfilter).
QStringList inputfilters();
QString keptinputfilter();
void keepinputfilter(const QString& filter);

// Whether a file of this name runs when dropped on the window; a match in any case.
bool droppable(const QString& path);
