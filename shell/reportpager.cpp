#include "shell/reportpager.h"

#include "shell/openbytes.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

constexpr int margin = 4;  // as a text area leaves around its text
constexpr qint64 readsize = 64 * 1024;

QString expandtabs(const QString& text) {
    if (!text.contains('\t')) return text;
    QString out;
    for (const QChar c : text) {
        if (c == '\t')
            out += QString(8 - textcolumns(out) % 8, ' ');
        else
            out += c;
    }
    return out;
}

}  // namespace

ReportPager::ReportPager(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName("ReportPager");
    setAccessibleName("Report");
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
}

void ReportPager::setreport(ReportIndex index) {
    index.text.reset();
    index_ = std::move(index);
    file_.close();
    if (!index_.path.empty()) openbybytes(file_, index_.path);
    cache_.clear();
    cachefirst_ = 0;
    anchor_ = cursor_ = -1;
    updatebars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

int ReportPager::lineheight() const { return fontMetrics().lineSpacing(); }

int ReportPager::visiblelines() const { return std::max(1, (viewport()->height() - margin) / lineheight()); }

long ReportPager::firstvisibleline() const { return verticalScrollBar()->value(); }

void ReportPager::updatebars() {
    const int visible = visiblelines();
    verticalScrollBar()->setRange(0, static_cast<int>(std::max<long>(0, index_.lines - visible)));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
    const int textwidth = index_.widest * fontMetrics().horizontalAdvance('0') + 2 * margin;
    horizontalScrollBar()->setRange(0, std::max(0, textwidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().horizontalAdvance('0'));
}

void ReportPager::scrolltoline(long line) { verticalScrollBar()->setValue(static_cast<int>(std::clamp<long>(line, 0, index_.lines))); }

// Reads lines [first, first + count) into the cache, from the mark at or before first.
void ReportPager::fetch(long first, long count) {
    cache_.clear();
    cachefirst_ = first;
    if (!file_.isOpen() || first >= index_.lines) return;
    const std::size_t mark = static_cast<std::size_t>(first / ReportIndex::linespermark);
    if (mark >= index_.marks.size() || !file_.seek(static_cast<qint64>(index_.marks[mark]))) return;
    long skip = first - static_cast<long>(mark) * ReportIndex::linespermark;
    QByteArray pending;
    while (cache_.size() < count) {
        const QByteArray block = file_.read(readsize);
        const bool end = block.isEmpty();
        pending += block;
        qsizetype start = 0;
        for (;;) {
            const qsizetype lf = pending.indexOf('\n', start);
            if (lf < 0 && !end) break;
            const qsizetype stop = lf < 0 ? pending.size() : lf;
            if (skip > 0)
                --skip;
            else
                cache_ << expandtabs(QString::fromUtf8(pending.constData() + start, stop - start));
            if (lf < 0 || cache_.size() >= count) {
                start = pending.size();
                break;
            }
            start = lf + 1;
        }
        pending.remove(0, start);
        if (end) break;
    }
}

QString ReportPager::line(long n) {
    if (n < 0 || n >= index_.lines) return {};
    if (n < cachefirst_ || n >= cachefirst_ + cache_.size()) {
        // A screen before and after as well, so that scrolling by lines reads seldom.
        const long screen = visiblelines();
        fetch(std::max(0L, n - screen), 3 * screen);
    }
    const long at = n - cachefirst_;
    return at < cache_.size() ? cache_[at] : QString();
}

void ReportPager::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QFontMetrics metrics = fontMetrics();
    const int height = lineheight();
    const long first = firstvisibleline();
    const long shown = visiblelines() + 1;
    const long selfirst = std::min(anchor_, cursor_), sellast = std::max(anchor_, cursor_);
    const int x = margin - horizontalScrollBar()->value();
    for (long i = 0; i < shown && first + i < index_.lines; ++i) {
        const long n = first + i;
        const int top = margin + static_cast<int>(i) * height;
        const bool selected = anchor_ >= 0 && n >= selfirst && n <= sellast;
        if (selected) painter.fillRect(QRect(0, top, viewport()->width(), height), palette().color(QPalette::Highlight));
        painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(x, top + metrics.ascent(), line(n));
    }
}

void ReportPager::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updatebars();
}

void ReportPager::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) updatebars();
}

long ReportPager::lineat(int y) const {
    return std::clamp<long>(firstvisibleline() + (y - margin) / lineheight(), 0, std::max(0L, index_.lines - 1));
}

void ReportPager::movecursor(long line, bool extend) {
    cursor_ = std::clamp<long>(line, 0, std::max(0L, index_.lines - 1));
    if (!extend || anchor_ < 0) anchor_ = cursor_;
    const long first = firstvisibleline();
    if (cursor_ < first)
        scrolltoline(cursor_);
    else if (cursor_ >= first + visiblelines())
        scrolltoline(cursor_ - visiblelines() + 1);
    viewport()->update();
}

void ReportPager::selectlines(long first, long last) {
    anchor_ = std::clamp<long>(first, 0, std::max(0L, index_.lines - 1));
    cursor_ = std::clamp<long>(last, 0, std::max(0L, index_.lines - 1));
    viewport()->update();
}

QString ReportPager::selectedtext() {
    if (anchor_ < 0) return {};
    const long first = std::min(anchor_, cursor_);
    const long last = std::min(std::max(anchor_, cursor_), first + copylimit - 1);
    QString text;
    for (long n = first; n <= last; ++n) text += line(n) + '\n';
    return text;
}

void ReportPager::copy() {
    const QString text = selectedtext();
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void ReportPager::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) return copy();
    if (event == QKeySequence::SelectAll) return selectlines(0, index_.lines - 1);
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const long at = cursor_ >= 0 ? cursor_ : firstvisibleline();
    QScrollBar* across = horizontalScrollBar();
    switch (event->key()) {
        case Qt::Key_Up: return movecursor(at - 1, extend);
        case Qt::Key_Down: return movecursor(at + 1, extend);
        case Qt::Key_PageUp: return movecursor(at - visiblelines(), extend);
        case Qt::Key_PageDown: return movecursor(at + visiblelines(), extend);
        case Qt::Key_Home:
            if (control) return movecursor(0, extend);
            return across->setValue(0);
        case Qt::Key_End:
            if (control) return movecursor(index_.lines - 1, extend);
            return across->setValue(across->maximum());
        case Qt::Key_Left: return across->triggerAction(QAbstractSlider::SliderSingleStepSub);
        case Qt::Key_Right: return across->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        default: QAbstractScrollArea::keyPressEvent(event);
    }
}

void ReportPager::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    movecursor(lineat(event->position().toPoint().y()), event->modifiers() & Qt::ShiftModifier);
}

void ReportPager::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return QAbstractScrollArea::mouseMoveEvent(event);
    const int y = event->position().toPoint().y();
    // Above or below the view the selection goes on a line at a time.
    const long line = y < 0 ? firstvisibleline() - 1 : y >= viewport()->height() ? firstvisibleline() + visiblelines() : lineat(y);
    movecursor(line, true);
}
