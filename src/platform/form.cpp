#include "platform/form.h"

Tform::Tform(QWidget *owner, Closing closing) : QWidget(owner, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose, closing == Closing::free);
    setAttribute(Qt::WA_QuitOnClose, false);
}
