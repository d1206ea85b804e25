#include "shell/typography.h"

QString trueminus(const QString& text) {
    QString set = text;
    for (qsizetype i = 0; i + 1 < set.size(); ++i)
        if (set[i] == '-' && (set[i + 1].isDigit() || set[i + 1] == '.' || set[i + 1] == 'I')) set[i] = QChar(0x2212);
    return set;
}
