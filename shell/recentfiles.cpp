#include "shell/recentfiles.h"

#include <QFileInfo>

#include "shell/settings.h"

QStringList recentfiles() { return windowsettings().value("recentFiles").toStringList(); }

void addrecentfile(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList files = recentfiles();
    files.removeAll(full);
    files.prepend(full);
    while (files.size() > recentkept) files.removeLast();
    windowsettings().setValue("recentFiles", files);
}

void clearrecentfiles() { windowsettings().remove("recentFiles"); }

QString lastfolder() { return windowsettings().value("lastFolder").toString(); }

void setlastfolder(const QString& folder) { windowsettings().setValue("lastFolder", folder); }

QStringList recentfolders() {
    QStringList folders;
    if (!lastfolder().isEmpty()) folders << lastfolder();
    for (const QString& file : recentfiles()) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!folders.contains(folder)) folders << folder;
    }
    return folders;
}
