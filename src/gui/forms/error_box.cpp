/*
 * Queues the station's error messages and shows them one at a time in a bevelled frame centred
 * over the parent window, covering it whole. showMessage puts a message on screen only when
 * nothing was showing; dismiss drops the one shown and then shows the next or hides the box. Each
 * message is split at its first newline into a main line and a smaller detail, whose slashes are
 * made breakable.
 */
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

// The width is fixed; the height is a minimum that placeFrame grows for long text.
constexpr QSize boxSize(460, 170);

// A path has no blanks to wrap at: let it wrap after each slash instead.
QString wrappable(QString path)
{
    // A zero-width space after each slash gives the word wrapper break points without changing
    // what shows.
    return path.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
}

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
    m_text->setObjectName(QStringLiteral("message"));
    m_text->setWordWrap(true);
    // Plain text, so a message containing markup-like characters shows literally.
    m_text->setTextFormat(Qt::PlainText);
    m_detail = new QLabel(frame);
    m_detail->setObjectName(QStringLiteral("detail"));
    m_detail->setWordWrap(true);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setFont(theme.font(11));
    m_ok = new QPushButton(QStringLiteral("OK"), frame);
    m_ok->setMinimumSize(120, 40);
    connect(m_ok, &QPushButton::clicked, this, &ErrorBox::dismiss);

    auto *lines = new QVBoxLayout;
    lines->addWidget(m_text);
    lines->addWidget(m_detail);
    lines->addStretch(1);
    auto *message = new QHBoxLayout;
    message->addWidget(icon, 0, Qt::AlignTop);
    message->addLayout(lines, 1);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(18, 18, 18, 14);
    column->addLayout(message, 1);
    column->addWidget(m_ok, 0, Qt::AlignHCenter);

    // Stays hidden until the first message arrives.
    hide();
}

void ErrorBox::showMessage(const QString &message)
{
    m_pending.append(message);
    // A size of 1 means nothing was on screen; otherwise the new message waits behind the one
    // shown.
    if (m_pending.size() == 1)
        showOldest();
}

void ErrorBox::dismiss()
{
    // The guard keeps a dismiss with nothing pending from failing; it then just hides.
    if (!m_pending.isEmpty())
        m_pending.removeFirst();
    if (m_pending.isEmpty())
        hide();
    else
        showOldest();
}

void ErrorBox::showOldest()
{
    const QString &message = m_pending.first();
    const qsizetype lineEnd = message.indexOf(QLatin1Char('\n'));
    // With no newline indexOf gives -1, left(-1) returns the whole message and the detail label is
    // hidden.
    m_text->setText(message.left(lineEnd));
    m_detail->setText(lineEnd < 0 ? QString() : wrappable(message.mid(lineEnd + 1)));
    m_detail->setVisible(lineEnd >= 0);
    // Covering the whole parent is what lets the box take every touch while it shows.
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    // A long message or path makes the box taller, never narrower.
    placeFrame();
    raise();
    show();
}

void ErrorBox::resizeEvent(QResizeEvent *)
{
    placeFrame();
}

void ErrorBox::placeFrame()
{
    // The frame is always 460 wide; its height is what the text needs at that width, at least 170
    // and at most the box's own height: text needing 250 in a 200-high window gets 200.
    const QSize size(
        boxSize.width(),
        qMin(height(), qMax(boxSize.height(), m_frame->heightForWidth(boxSize.width()))));
    m_frame->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

} // namespace vantor::gui
