#include "shell/appicon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon appicon() {
    // The resource lives in the window's static library, which the linker
    // would otherwise leave out.
    Q_INIT_RESOURCE(appicon);
    // Rendered here rather than by an icon plugin, which a system may lack.
    QSvgRenderer svg(QStringLiteral(":/org.quorvex.Quorvex.svg"));
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
