/*
 * Builds a modal about dialog: a logo beside a column of texts, with an OK button beneath. The
 * logo is painted at run time from a vector path onto a transparent pixmap, so no image file is
 * needed. The logger version comes from a callback the owner supplies and is read again each time
 * the window is activated. Until then its label shows the not-connected caption. The program's own
 * version label is filled in each time the dialog is shown.
 */
#include "ui/app/about_box.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace th {
namespace {

// Side of the square logo pixmap in pixels.
constexpr int kLogoSize = 112;

// A hawk gliding head-on over the letters "TK", drawn on a 100 × 100 grid.
QPainterPath HawkPath()
{
    QPainterPath hawk;
    hawk.moveTo(6, 34);
    hawk.cubicTo(20, 30, 32, 34, 42, 40); // upper edge of the left wing
    hawk.lineTo(46, 30); // head
    hawk.lineTo(50, 26);
    hawk.lineTo(54, 30);
    hawk.lineTo(58, 40);
    hawk.cubicTo(68, 34, 80, 30, 94, 34); // upper edge of the right wing
    hawk.lineTo(84, 40); // feathered tip
    hawk.lineTo(88, 44);
    hawk.lineTo(76, 46);
    hawk.lineTo(78, 50);
    hawk.cubicTo(68, 50, 60, 52, 56, 56);
    hawk.lineTo(50, 66); // tail
    hawk.lineTo(44, 56);
    hawk.cubicTo(40, 52, 32, 50, 22, 50);
    hawk.lineTo(24, 46);
    hawk.lineTo(12, 44);
    hawk.lineTo(16, 40);
    hawk.closeSubpath();
    return hawk;
}

QPixmap DrawLogo(int size)
{
    QPixmap logo(size, size);
    // A transparent fill lets the dialog background show at the corners outside the rounded
    // rectangle.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling lets all drawing use the 100 × 100 grid; with a size of 112 the factor is 1.12.
    painter.scale(size / 100.0, size / 100.0);

    QLinearGradient sky(0, 0, 0, 100);
    sky.setColorAt(0.0, QColor(0x1d, 0x4f, 0x8c));
    sky.setColorAt(1.0, QColor(0x0c, 0x22, 0x42));
    // No pen, so the rounded rectangle and the hawk are filled without an outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRoundedRect(QRectF(2, 2, 96, 96), 16, 16);

    painter.setBrush(QColor(0xf2, 0xb1, 0x34));
    painter.drawPath(HawkPath());

    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(24);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0xf4, 0xf4, 0xf0));
    // The text box covers the grid from y 66 to 94, below the hawk's tail, which ends at y 66.
    painter.drawText(QRectF(0, 66, 100, 28), Qt::AlignCenter, QStringLiteral("TK"));
    return logo;
}

QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

AboutBox::AboutBox(std::function<QString()> loggerVersion, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , loggerVersion_(std::move(loggerVersion))
{
    setObjectName(QStringLiteral("frmAboutBox"));
    setWindowTitle(QStringLiteral("About TKC"));
    setModal(true);

    auto* logo = MakeLabel(QString(), "ProgramIcon", this);
    logo->setPixmap(DrawLogo(kLogoSize));
    logo->setAlignment(Qt::AlignTop);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKButton"));
    ok_->setDefault(true);
    // As the default button, OK is also pressed by Enter; it accepts the dialog.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* body = new QHBoxLayout;
    body->setSpacing(18);
    body->addWidget(logo);
    // Stretch factor 1 gives any extra width to the text column, not the logo.
    body->addWidget(buildTexts(), 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 12);
    layout->addLayout(body);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // SetFixedSize sizes the dialog to its layout's hint and keeps the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* AboutBox::buildTexts()
{
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    auto* product = MakeLabel(QStringLiteral("Tallyhawk Console"), "ProductName", panel);
    QFont large = product->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    product->setFont(large);

    lblTKC_Version_ = MakeLabel(QString(), "lblTKC_Version", panel);
    labelTKVersion_ = MakeLabel(QString::fromLatin1(kInterfaceCaption), "labelTKVersion", panel);
    // This caption stays until an activation runs the version callback.
    AboutTK_Version_ = MakeLabel(QString::fromLatin1(kNotConnected), "AboutTK_Version", panel);
    QFont bold = AboutTK_Version_->font();
    bold.setBold(true);
    lblTKC_Version_->setFont(bold);
    AboutTK_Version_->setFont(bold);

    column->addWidget(product);
    column->addWidget(lblTKC_Version_);
    column->addSpacing(12);
    column->addWidget(labelTKVersion_);
    column->addWidget(AboutTK_Version_);
    column->addStretch();
    return panel;
}

void AboutBox::FormActivate()
{
    // With no callback set, the label keeps its current text.
    if (loggerVersion_)
        AboutTK_Version_->setText(loggerVersion_());
}

bool AboutBox::event(QEvent* event)
{
    // WindowActivate arrives each time the dialog becomes active, so a version that changed since
    // the dialog opened is picked up without reopening it.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    // The event is always passed on, so the base class still handles activation.
    return QDialog::event(event);
}

void AboutBox::showEvent(QShowEvent* event)
{
    // Set again on every show, before the base class handles the event.
    lblTKC_Version_->setText(QString::fromLatin1(kProgramVersion));
    QDialog::showEvent(event);
}

} // namespace th
