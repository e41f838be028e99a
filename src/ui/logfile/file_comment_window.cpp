/*
 * Builds the comment dialog and runs one question at a time. ask stores a callback, fills in the
 * text and opens the dialog without blocking. The finished handler runs the stored callback once
 * and clears it. Every edit in the box is passed on as commentChanged.
 */
#include "ui/logfile/file_comment_window.h"

#include "logfile/quick_save_config.h"
#include "ui/app/accessible_names.h"
#include "ui/app/qt_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

namespace th {

FileCommentWindow::FileCommentWindow(QWidget* parent)
    // No title-bar buttons, and above the other windows.
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmEnterFileComment"));
    setWindowTitle(ToQString(comment_window::kCaption));
    auto* label = new QLabel(ToQString(comment_window::kLabel), this);
    editFileComment_ = new QLineEdit(this);
    editFileComment_->setObjectName(QStringLiteral("editFileComment"));
    // The comment is capped at kMaxLength (75) characters, and the box is made about 60 average
    // characters wide.
    editFileComment_->setMaxLength(kMaxLength);
    editFileComment_->setMinimumWidth(editFileComment_->fontMetrics().averageCharWidth() * 60);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("btnOK"));
    ok_->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(editFileComment_);
    layout->addWidget(ok_, 0, Qt::AlignRight);
    connect(editFileComment_, &QLineEdit::textChanged, this, &FileCommentWindow::commentChanged);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    // std::exchange empties closed_ before calling it, so a second finished runs nothing and a
    // callback that calls ask again keeps its new callback.
    connect(this, &QDialog::finished, this, [this] {
        if (auto closed = std::exchange(closed_, {}))
            closed();
    });
    // Window-modal: it blocks input to the parent window while open, but not to other top-level
    // windows.
    setWindowModality(Qt::WindowModal);
    NameUnnamedControls(*this);
}

void FileCommentWindow::ask(const QString& comment, std::function<void()> closed)
{
    closed_ = std::move(closed);
    {
        // The signals are blocked while the box is filled, so the preset comment is not reported
        // as commentChanged; only the user's edits are.
        const QSignalBlocker quiet(editFileComment_);
        editFileComment_->setText(comment);
    }
    // With all of the text selected, the first keystroke replaces the old comment.
    editFileComment_->selectAll();
    editFileComment_->setFocus();
    // open() shows the dialog and returns at once; the answer arrives through finished.
    open();
}

} // namespace th
