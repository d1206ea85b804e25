#pragma once
#include <QString>

class QWidget;

// Shows a failed run's message and lets the user go on or quit; true means
// go on. Closing the box counts as going on, so nothing is lost by accident.
bool askgoon(QWidget* parent, const QString& message);
