#pragma once
// Numbers and names as a journal sets them: a true minus sign, and the
// subscripts and superscripts of fO₂ and Fe³⁺/ΣFe. For what the window shows
// and the figures it saves; text copied for a spreadsheet keeps '-', which
// every spreadsheet reads as a sign.
#include <QString>

// "-7.04" -> "−7.04": each '-' that signs a number (before a digit, a point,
// or "Inf") becomes U+2212; hyphens in words stay.
QString trueminus(const QString& text);

// Plain text, for legends and tooltips.
inline const QString logfo2text = QString::fromUtf8("log fO₂");
inline const QString ratiotext = QString::fromUtf8("Fe³⁺/ΣFe");
// Rich text, for axis titles: the f of fugacity in italics.
inline const QString logfo2html = QString::fromUtf8("log <i>f</i>O₂");
