/*
 * Builds the config page's "Log Files" group box, with a read-only log name box, a comment label
 * and three buttons that take focus only by Tab. It updates the name and the comment text when
 * asked, comparing first.
 */
#include "ui/logfile/log_file_group.h"

#include "ui/app/qt_text.h"
#include "ui/app/tab_focus_button.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace th {

LogFileGroup::LogFileGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("Log Files"), parent)
{
    setObjectName(QStringLiteral("LogFileGroup"));
    // "No LogFile" shows until setLogName is first called; the box is read-only and takes no
    // focus.
    Edit1_ = new QLineEdit(QStringLiteral("No LogFile"), this);
    Edit1_->setObjectName(QStringLiteral("Edit1"));
    Edit1_->setReadOnly(true);
    Edit1_->setFocusPolicy(Qt::NoFocus);
    comment_ = new QLabel(QStringLiteral("-- File Comment Displayed Here --"), this);
    comment_->setObjectName(QStringLiteral("CommentLabel"));
    Button7_ = MakeTabFocusButton(QStringLiteral("S:  Save"), "Button7", this);
    Button6_ = MakeTabFocusButton(QStringLiteral("L:  Load"), "Button6", this);
    quickSave_ = MakeTabFocusButton(QStringLiteral("Q: QS Config"), "btnQuickSaveConfig", this);

    // Rows 0 and 1 span all three columns; row 2 holds Save, Load and the quick-save button, one
    // per column.
    auto* grid = new QGridLayout(this);
    grid->addWidget(Edit1_, 0, 0, 1, 3);
    grid->addWidget(comment_, 1, 0, 1, 3);
    grid->addWidget(Button7_, 2, 0);
    grid->addWidget(Button6_, 2, 1);
    grid->addWidget(quickSave_, 2, 2);
}

void LogFileGroup::setLogName(std::string_view name)
{
    const QString text = ToQString(name);
    // A repeated call with the same name does not touch the box.
    if (Edit1_->text() != text)
        Edit1_->setText(text);
}

void LogFileGroup::setCommentLabel(const QString& comment)
{
    // An equal comment is not set again.
    if (comment_->text() != comment)
        comment_->setText(comment);
}

} // namespace th
