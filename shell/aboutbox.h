#pragma once
// The About box: the version, what to cite, the licence and where the
// documentation is: the user guide, which F1 opens.
#include <QString>

class QWidget;

// The box's text (rich text), shared with the tests.
QString abouttext();
void showabout(QWidget* parent);
