#include "shell/reportarea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextBlock>
#include <QVBoxLayout>

#include "shell/reportpager.h"

namespace {

QFont reportfont() {
    QFont mono("FreeMono");
    mono.setPixelSize(13);
    mono.setFixedPitch(true);
    mono.setStyleHint(QFont::TypeWriter);
    return mono;
}

}  // namespace

ReportArea::ReportArea(QWidget* parent) : QWidget(parent) {
    setObjectName("ReportArea");
    memo_ = new QPlainTextEdit;
    memo_->setObjectName("Memo1");
    memo_->setAccessibleName("Report");
    memo_->setFont(reportfont());
    // Report columns line up only without wrapping; a line wider than the
    // view is reached with the horizontal bar.
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A file dropped on the report is run, not pasted as its name.
    memo_->setAcceptDrops(false);

    pager_ = new ReportPager;
    pager_->setFont(reportfont());

    edited_ = new QWidget;
    edited_->setObjectName("EditedNote");
    auto* note = new QLabel(QString::fromUtf8("Edited — the report file is unchanged"));
    note->setObjectName("EditedText");
    revert_ = new QPushButton("Revert");
    revert_->setObjectName("Revert");
    revert_->setToolTip("Show the report as the run wrote it");
    auto* noterow = new QHBoxLayout(edited_);
    noterow->setContentsMargins(4, 1, 2, 1);
    noterow->addWidget(note, 1);
    noterow->addWidget(revert_);
    edited_->hide();
    connect(revert_, &QPushButton::clicked, this, &ReportArea::revert);
    // Undoing back to the report as written clears the flag, and the note with it.
    connect(memo_->document(), &QTextDocument::modificationChanged, edited_, &QWidget::setVisible);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edited_);
    stack_ = new QStackedLayout;
    stack_->addWidget(memo_);
    stack_->addWidget(pager_);
    layout->addLayout(stack_, 1);
    setFocusProxy(memo_);
}

void ReportArea::revert() {
    const int top = memo_->verticalScrollBar()->value();
    memo_->setPlainText(shown_);
    memo_->verticalScrollBar()->setValue(top);
}

bool ReportArea::paged() const { return stack_->currentWidget() == pager_; }

void ReportArea::showreport(ReportIndex index) {
    recordlines_ = std::move(index.recordlines);
    widest_ = index.widest;
    if (index.text) {
        shown_ = *index.text;
        memo_->setPlainText(shown_);
        pager_->setreport({});
        stack_->setCurrentWidget(memo_);
        setFocusProxy(memo_);
    } else {
        shown_.clear();
        memo_->clear();
        pager_->setreport(std::move(index));
        stack_->setCurrentWidget(pager_);
        setFocusProxy(pager_);
    }
}

void ReportArea::showrecord(std::size_t record) {
    if (record >= recordlines_.size()) return;
    const long line = recordlines_[record];
    if (paged()) return pager_->scrolltoline(line);
    const QTextBlock block = memo_->document()->findBlockByLineNumber(static_cast<int>(line));
    if (!block.isValid()) return;
    memo_->setTextCursor(QTextCursor(block));
    // Without wrapping the bar counts lines: the block's first line goes to the top.
    memo_->verticalScrollBar()->setValue(static_cast<int>(line));
}

int ReportArea::widthfor(int columns) const {
    return memo_->fontMetrics().horizontalAdvance(QString(columns + 1, '0')) + memo_->verticalScrollBar()->sizeHint().width() +
           2 * memo_->frameWidth() + 2 * static_cast<int>(memo_->document()->documentMargin());
}
