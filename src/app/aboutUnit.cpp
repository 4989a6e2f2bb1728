/*
 * Builds the About box and fades its icon in. The constructor sets up the widgets and an animation
 * of the circle's opacity but starts nothing; execute fills in the text, starts the animation and
 * shows the window.
 */
#include "app/aboutUnit.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/widgets.h"

namespace {

// A red disc of 97 by 97 units behind the icon.
class Taboutcircle : public QWidget {
  public:
    Taboutcircle() { setFixedSize(97, 97); }

  protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 30));
        // For a widget of 97 by 97 this gives a rectangle of 96 by 96, which keeps the smoothed
        // right and bottom edge inside the widget.
        p.drawEllipse(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

const char *const TaboutForm::abouttext =
    "<h2>Zorv</h2>"
    "<p>Statistical and scientific data analysis for ecologists, earth scientists and morphometricians.</p>"
    "<p>One data sheet; every analysis and plot opens a window of its own with its report, tables and "
    "graphs.</p>";

TaboutForm::TaboutForm(QWidget *owner) : Tform(owner, Closing::free) {
    setObjectName(QStringLiteral("aboutForm"));
    setWindowTitle(QStringLiteral("About"));

    Circle1 = named(new Taboutcircle, "Circle1");
    auto *inside = new QVBoxLayout(Circle1);
    Image1 = named(new QLabel, "Image1");
    Image1->setAlignment(Qt::AlignCenter);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
        Image1->setPixmap(icon.pixmap(56, 56));
    } else {
        // No icon installed: the program's initial in its place.
        Image1->setText(QStringLiteral("Z"));
        Image1->setStyleSheet(QStringLiteral("color: white; font-size: 48px; font-weight: bold;"));
    }
    inside->addWidget(Image1);
    // The effect sits on the circle, and the icon is the circle's child through the layout, so
    // disc and icon fade together.
    Circle1opacity = new QGraphicsOpacityEffect(Circle1);
    // The circle starts out invisible, so it can't flash at full strength before the animation
    // sets its first value.
    Circle1opacity->setOpacity(0);
    Circle1->setGraphicsEffect(Circle1opacity);
    // The animation drives the effect's property by its name, \"opacity\"; with the form as parent
    // it is deleted along with the form.
    FloatAnimation1 = new QPropertyAnimation(Circle1opacity, "opacity", this);
    FloatAnimation1->setStartValue(0.0);
    FloatAnimation1->setEndValue(1.0);
    FloatAnimation1->setDuration(10000);

    HTMLText = named(new QTextBrowser, "HTMLText");
    HTMLText->setFrameShape(QFrame::NoFrame);
    HTMLText->setOpenExternalLinks(false);
    closeButton = button("closeButton", "Close");
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto *top = new QHBoxLayout;
    top->addWidget(Circle1, 0, Qt::AlignTop);
    top->addWidget(HTMLText, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(closeButton);
    layout->addLayout(bottom);
    resize(433, 265);
}

// Can be called again: once the fade has ended, start rewinds it and the icon fades in from 0
// again, while during a running fade start does nothing.
void TaboutForm::execute() {
    HTMLText->setHtml(QString::fromUtf8(abouttext));
    FloatAnimation1->start();
    show();
}
