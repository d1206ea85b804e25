#pragma once
// The lines the plot can draw beside a record's curve: buffer levels, the
// model's own QFM, NNO and CCO and the named buffers of model/buffers.h, and
// the empirical models' curves, each with the hue it is drawn in on a light
// ground. What the user chose to see is kept between sessions.
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

#include "model/buffers.h"
#include "model/melt.h"

struct BufferLine {
    QString key;   // "qfm", "nno", "cco", or a named buffer's typed name: "iw"
    QString name;  // as its label reads: "QFM (model)", "IW (Frost 1991)"
    QColor hue;
    std::optional<quorvex::Buffer> named;  // none for the model's own
};

// The model's own three first, then the named buffers in the order of buffers().
std::span<const BufferLine> bufferlines();

// The buffer's log fO2 at the melt's P and T.
double bufferlevel(const BufferLine& line, const quorvex::Melt& melt);

// The hue of the curve of the i-th of empiricalmodels().
QColor empiricalhue(std::size_t i);

struct PlotChoices {
    QStringList buffers{"qfm", "nno", "cco"};  // keys of the buffer lines shown
    bool empirical = false;                    // the empirical models' curves
};

// As last saved; the model's own buffers alone before anything was.
PlotChoices savedplotchoices();
void saveplotchoices(const PlotChoices& choices);
