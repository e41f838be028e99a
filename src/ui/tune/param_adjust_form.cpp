/*
 * A modal tool popup edits one block-learn cell. prepare() loads the value, the address and the
 * offset choice. The first commit writes through CommitBlockLearn and shows the value written, and
 * a timer then accepts the dialog. entry_ guards against writing twice in one opening, and
 * replaceMode_ passes one flag from a commit to the entry's next ask.
 */
#include "ui/tune/param_adjust_form.h"

#include "tune/cal_text.h"
#include "ui/app/accessible_names.h"
#include "ui/tune/tune_param_input.h"

#include <QIntValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace th {

TfrmParamAdjForm::TfrmParamAdjForm(TuneWrites& writes, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , writes_(writes)
    , input_(new ReplaceModeEdit(this))
{
    setObjectName(QStringLiteral("frmParamAdjForm"));
    setWindowTitle(QStringLiteral("Enter new value"));
    setModal(true);
    input_->setObjectName(QStringLiteral("NumIO2_ParamAdj"));
    input_->setAccessibleName(QStringLiteral("Enter new value"));
    // Whole numbers only; values above 255 are taken as 255 when written.
    input_->setValidator(new QIntValidator(-99999, 99999, input_));
    // The entry gets replace mode once: a commit sets the flag, and the next ask returns true and
    // clears it, so later asks get false.
    input_->setReplaceAsk([this] {
        const bool replace = replaceMode_;
        replaceMode_ = false;
        return replace;
    });
    // A press on the entry drops a replace mode that is still pending.
    connect(input_, &ReplaceModeEdit::pressed, this, [this] { replaceMode_ = false; });
    connect(input_, &ReplaceModeEdit::committed, this, &TfrmParamAdjForm::commit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(input_);
    // Its place at the usual font; a larger system font makes it larger instead of cutting.
    setFixedSize(QSize(160, 50).expandedTo(minimumSizeHint()));
    NameUnnamedControls(*this);
}

void TfrmParamAdjForm::prepare(int value, int cellAddress, bool atOffset)
{
    cellAddress_ = cellAddress;
    atOffset_ = atOffset;
    result_ = value;
    // Clearing the entry re-arms commit(), which writes at most once per opening.
    entry_.reset();
    input_->setText(QString::number(value));
    input_->setTyping(false);
    input_->setUnconfirmed(false);
}

void TfrmParamAdjForm::commit(const QString& text)
{
    if (entry_ || !isVisible())
        return; // already written; the popup is closing
    replaceMode_ = true;
    // Text that does not parse is written as 0.
    const double value = ParseCellNumber(text.toStdString()).value_or(0.0);
    entry_ = CommitBlockLearn(writes_, cellAddress_, value, atOffset_);
    input_->setText(QString::number(entry_->value));
    input_->setUnconfirmed(
        entry_->outcome == WriteOutcome::NoReply || entry_->outcome == WriteOutcome::Refused);
    result_ = entry_->value;
    // The timer has the dialog as its context, so it does not fire once the dialog is gone.
    QTimer::singleShot(closeDelayMs_, this, &QDialog::accept);
}

} // namespace th
