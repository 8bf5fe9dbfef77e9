#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on the next modal dialog of class T as soon as it is shown, from the
// dialog's own event loop, so a test that opens one never blocks. A dialog
// that does not come within five seconds is given up; a modal dialog of
// another kind that is open then is closed.
template <class T>
void BeimNaechstenDialog(std::function<void(T *)> aktion)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    const QDeadlineTimer frist(5000);
    QObject::connect(timer, &QTimer::timeout, [timer, frist, aktion] {
        QWidget *w = QApplication::activeModalWidget();
        if (T *dialog = qobject_cast<T *>(w); dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            aktion(dialog);
            return;
        }
        if (frist.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            if (w)
                w->close();
        }
    });
    timer->start();
}

// Closes every modal dialog that shows while it lives, and counts them: a
// test that must open none fails instead of blocking.
class ModalSchliesser
{
public:
    int geschlossen = 0;

    ModalSchliesser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *w = QApplication::activeModalWidget(); w && w->isVisible()) {
                ++geschlossen;
                w->close();
            }
        });
        m_timer.start(5);
    }

private:
    QTimer m_timer;
};
