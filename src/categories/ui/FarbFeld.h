#pragma once

#include <QColor>
#include <QWidget>

// A colour swatch: the colour over the whole field with a black frame. A
// click is reported (MouseDown); the owner chooses the new colour.
class FarbFeld : public QWidget
{
    Q_OBJECT

public:
    explicit FarbFeld(QWidget *parent = nullptr);

    QColor Farbe() const { return m_farbe; }
    void SetzeFarbe(const QColor &farbe);

Q_SIGNALS:
    void MouseDown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor m_farbe;
};
