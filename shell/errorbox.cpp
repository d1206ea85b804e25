#include "shell/errorbox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

bool askgoon(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), message, QMessageBox::NoButton,
                    parent);
    QPushButton* goon = box.addButton(QObject::tr("Continue"), QMessageBox::AcceptRole);
    box.addButton(QObject::tr("Quit"), QMessageBox::DestructiveRole);
    box.setDefaultButton(goon);
    box.setEscapeButton(goon);
    box.exec();
    return box.clickedButton() == goon;
}
