#include "platform/form.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

Tform::Tform(QWidget *owner, Closing closing) : QWidget(owner, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose, closing == Closing::free);
    setAttribute(Qt::WA_QuitOnClose, false);
}

void Tform::setVisible(bool visible) {
    if (visible && !isVisible() && isWindow())
        placeonscreen(*this);
    QWidget::setVisible(visible);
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
    const int x = std::max(area.left(), std::min(pos.x(), area.right() + 1 - size.width() - frame.width()));
    const int y = std::max(area.top(), std::min(pos.y(), area.bottom() + 1 - size.height() - frame.height()));
    if (QPoint(x, y) != window.pos())
        window.move(x, y);
}
