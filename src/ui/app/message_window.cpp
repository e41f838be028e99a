#include "ui/app/message_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace th {
namespace {

constexpr int kPointSize = 28;

} // namespace

// A top-level window of its own, not a child of the anchor: it must float above the pages
// without taking part in the main window's layout. The tool-tip kind of window is the one that
// every platform shows without activating it.
MessageWindow::MessageWindow(QWidget* anchor)
    : QWidget(nullptr,
        Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
            | Qt::WindowDoesNotAcceptFocus)
    , anchor_(anchor)
{
    setObjectName(QStringLiteral("wndMessageDisplay"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    TKC_Message_ = new QLabel(this);
    TKC_Message_->setObjectName(QStringLiteral("TKC_Message"));
    TKC_Message_->setAlignment(Qt::AlignCenter);
    QFont font = TKC_Message_->font();
    font.setPointSize(kPointSize);
    font.setBold(true);
    TKC_Message_->setFont(font);
    TKC_Message_->setStyleSheet(
        QStringLiteral("QLabel { color: #102a4c; background: #fff6d6; border: 2px solid #102a4c; "
                       "padding: 10px 18px; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TKC_Message_);
}

void MessageWindow::show(const QString& text, bool visible)
{
    const bool textChanged = TKC_Message_->text() != text;
    if (textChanged)
        TKC_Message_->setText(text);
    if (!visible) {
        if (isVisible())
            hide();
        return;
    }
    if (isVisible() && !textChanged)
        return;
    adjustSize();
    centreOverAnchor();
    tieToAnchor();
    QWidget::show();
}

// Some window systems place a tool-tip kind of window only relative to a parent window.
void MessageWindow::tieToAnchor()
{
    if (!anchor_ || (windowHandle() && windowHandle()->transientParent()))
        return;
    create();
    if (QWindow* parent = anchor_->window()->windowHandle())
        windowHandle()->setTransientParent(parent);
}

QString MessageWindow::text() const
{
    return TKC_Message_->text();
}

void MessageWindow::centreOverAnchor()
{
    QRect area;
    if (anchor_ && anchor_->isVisible())
        area = anchor_->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

} // namespace th
