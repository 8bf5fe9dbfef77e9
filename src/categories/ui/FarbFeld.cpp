/*
 * Draws a colour swatch and reports a left click as MouseDown, leaving the choice of colour to its
 * owner, who sets the result back with SetzeFarbe.
 */
#include "FarbFeld.h"

#include "core/GlobaleDaten.h"

#include <QMouseEvent>
#include <QPainter>

FarbFeld::FarbFeld(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void FarbFeld::SetzeFarbe(const QColor &farbe)
{
    m_farbe = farbe;
    update();
}

void FarbFeld::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, m_farbe);
    const QColor rahmen = GlobaleDaten::Schwarz.isValid() ? GlobaleDaten::Schwarz : QColor(Qt::black);
    p.setPen(rahmen);
    p.setBrush(Qt::NoBrush);
    // Shrunk by one pixel so that the frame's right and bottom edges stay inside the widget.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void FarbFeld::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        Q_EMIT MouseDown();
        return;
    }
    QWidget::mousePressEvent(event);
}
