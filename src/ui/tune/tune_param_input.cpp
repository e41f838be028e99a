/*
 * ReplaceModeEdit is a line edit with two marks, typing (red text) and unconfirmed (amber
 * background), both drawn from one style sheet that restyle rebuilds. Enter, Return and Escape
 * commit, and so does losing focus while typing; commit clears typing and emits committed with the
 * text. A printable key sets typing and, when the owner's callback answers true, replaces the
 * whole text with that key. TuneParamInput places the entry beside its caption.
 */
#include "ui/tune/tune_param_input.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace th {
namespace {

constexpr int kEntryWidth = 70;

// Escape commits just as Enter does: the typed text goes to the owner and is not reverted here.
bool CommitKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

// Arrows, modifiers and control keys give empty or non-printable text, so they are not typing and
// go on to the base editor.
bool TypedKey(const QKeyEvent& event)
{
    return !event.text().isEmpty() && event.text().at(0).isPrint();
}

} // namespace

ReplaceModeEdit::ReplaceModeEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
}

void ReplaceModeEdit::setTyping(bool typing)
{
    typing_ = typing;
    restyle();
}

void ReplaceModeEdit::setUnconfirmed(bool unconfirmed)
{
    // An unchanged state returns early, so the tooltip and style sheet are not reset on every
    // call.
    if (unconfirmed_ == unconfirmed)
        return;
    unconfirmed_ = unconfirmed;
    setToolTip(
        unconfirmed ? QStringLiteral("Changed here, not confirmed by the logger") : QString());
    restyle();
}

// Both marks share one style sheet, so it is rebuilt from both flags each time; setting one alone
// would drop the other.
void ReplaceModeEdit::restyle()
{
    QString style;
    if (typing_)
        style += QStringLiteral("color: red;");
    if (unconfirmed_)
        style += QStringLiteral("background: rgb(255, 220, 120);");
    setStyleSheet(style);
}

void ReplaceModeEdit::keyPressEvent(QKeyEvent* event)
{
    if (CommitKey(event->key())) {
        commit();
        event->accept();
        return;
    }
    if (TypedKey(*event)) {
        setTyping(true);
        // The callback is asked on each printable key. When it answers true, the key's text
        // becomes the whole text and the base editor never sees the key.
        if (replaceAsk_ && replaceAsk_()) {
            setText(event->text());
            setCursorPosition(int(text().size()));
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void ReplaceModeEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // After the base handler places the cursor, the whole text is selected so the next key types
    // over it.
    selectAll();
    setTyping(true);
    emit pressed();
}

void ReplaceModeEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Only an entry still typing commits, so a focus loss after Enter does not commit a second
    // time.
    if (typing_)
        commit();
}

void ReplaceModeEdit::commit()
{
    // Typing is cleared before the signal, so a focus change made by the owner's slot finds typing
    // false and does not commit again.
    setTyping(false);
    deselect();
    emit committed(text());
}

TuneParamInput::TuneParamInput(int index, const QString& name, QWidget* parent)
    : QWidget(parent)
    , index_(index)
    , edit_(new ReplaceModeEdit(this))
    , caption_(new QLabel(name, this))
{
    setObjectName(QStringLiteral("TuneNumIO2_%1").arg(index));
    edit_->setObjectName(QStringLiteral("TuneNumIO2_%1_edit").arg(index));
    edit_->setFixedWidth(kEntryWidth);
    edit_->setAccessibleName(name.trimmed());
    caption_->setBuddy(edit_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(edit_);
    row->addWidget(caption_, 1);
}

} // namespace th
