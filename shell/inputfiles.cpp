#include "shell/inputfiles.h"

#include <QDir>
#include <QFileInfo>

#include "shell/settings.h"

QStringList inputfilters() {
    QStringList every, filters;
    for (const InputKind& kind : inputkinds) {
        every << kind.patterns;
        filters << QString("%1 (%2)").arg(kind.name, kind.patterns);
    }
    return QStringList{QString("Compositions and spreadsheets (%1)").arg(every.join(' '))} << filters << "All Files (*)";
}

QString keptinputfilter() {
    const QString kept = windowsettings().value("runFilter").toString();
    return inputfilters().contains(kept) ? kept : inputfilters().front();
}

void keepinputfilter(const QString& filter) { windowsettings().setValue("runFilter", filter); }

bool droppable(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return false;
    for (const InputKind& kind : inputkinds)
        if (QDir::match(QString(kind.patterns).split(' ', Qt::SkipEmptyParts), info.fileName())) return true;
    return false;
}
