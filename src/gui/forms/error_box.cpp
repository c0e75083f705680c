#include "error_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "instruments/bevel_panel.h"
#include "instruments/theme.h"

namespace vantor::gui {

using instruments::BevelPanel;
using instruments::Theme;

namespace {

constexpr QSize boxSize(460, 170);

} // namespace

ErrorBox::ErrorBox(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ErrorBox"));
    const Theme &theme = Theme::standard();

    auto *frame = new BevelPanel(this);
    frame->setBevelWidth(2);
    frame->setFont(theme.font(14));
    m_frame = frame;

    auto *icon = new QLabel(frame);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    m_text = new QLabel(frame);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_ok = new QPushButton(QStringLiteral("OK"), frame);
    m_ok->setMinimumSize(120, 40);
    connect(m_ok, &QPushButton::clicked, this, &ErrorBox::dismiss);

    auto *message = new QHBoxLayout;
    message->addWidget(icon, 0, Qt::AlignTop);
    message->addWidget(m_text, 1);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(18, 18, 18, 14);
    column->addLayout(message, 1);
    column->addWidget(m_ok, 0, Qt::AlignHCenter);

    hide();
}

void ErrorBox::showMessage(const QString &message)
{
    m_pending.append(message);
    if (m_pending.size() == 1)
        showOldest();
}

void ErrorBox::dismiss()
{
    if (!m_pending.isEmpty())
        m_pending.removeFirst();
    if (m_pending.isEmpty())
        hide();
    else
        showOldest();
}

void ErrorBox::showOldest()
{
    m_text->setText(m_pending.first());
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    raise();
    show();
}

void ErrorBox::resizeEvent(QResizeEvent *)
{
    m_frame->setGeometry(
        QRect(QPoint((width() - boxSize.width()) / 2, (height() - boxSize.height()) / 2), boxSize));
}

} // namespace vantor::gui
