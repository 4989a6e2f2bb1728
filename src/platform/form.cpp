#include "platform/form.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <algorithm>

Tform::Tform(QWidget *owner, Closing closing) : QWidget(owner, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose, closing == Closing::free);
    setAttribute(Qt::WA_QuitOnClose, false);
}

void Tform::setVisible(bool visible) {
    const bool placing = visible && !isVisible() && isWindow();
    if (placing)
        placeonscreen(*this);
    framing_ = placing;
    QWidget::setVisible(visible);
}

bool Tform::event(QEvent *e) {
    // The event may free the window (a deferred delete among others).
    const QPointer<Tform> alive(this);
    const bool handled = QWidget::event(e);
    // The frame is known once it differs from the client area (as the event
    // has just brought it); a platform that draws no frame never tells, and
    // the first placement stands.
    if (alive && framing_ && isVisible() && frameGeometry() != geometry()) {
        framing_ = false;
        if (QScreen *screen = this->screen()) {
            const QPoint to = frameonarea(frameGeometry(), screen->availableGeometry());
            if (to != frameGeometry().topLeft())
                move(to);
        }
    }
    return handled;
}

QPoint frameonarea(const QRect &frame, const QRect &area) {
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    return {x, y};
}

void placeonscreen(QWidget &window) {
    QScreen *screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame is known once the window has been shown; before that, leave
    // room for a usual title bar and border.
    QSize frame = window.frameGeometry().size() - window.size();
    if (!window.testAttribute(Qt::WA_WState_Created) || frame.isEmpty())
        frame = frame.expandedTo(QSize(16, 40));
    window.ensurePolished();
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
    const QSize size = window.size().boundedTo(room).expandedTo(window.minimumSize());
    if (size != window.size())
        window.resize(size);
    QPoint pos = window.pos();
    if (!window.testAttribute(Qt::WA_Moved))
        pos = area.topLeft() + QPoint((area.width() - size.width() - frame.width()) / 2,
                                      (area.height() - size.height() - frame.height()) / 2);
    // The top left corner of the frame stays on the area even when the window
    // is larger than it, so the title bar can always be reached.
    const QPoint to = frameonarea(QRect(pos, size + frame), area);
    if (to != window.pos())
        window.move(to);
}
