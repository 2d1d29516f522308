// A stand-in for a slide show in the real-window checks: a full-screen window of a program of its
// own that writes each key it gets to standard output, one line each, so that a check can tell
// whether the keyboard stayed with it.
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

class Slides final : public QWidget {
protected:
    void keyPressEvent(QKeyEvent* event) override {
        std::printf("key %s\n", qPrintable(QKeySequence(event->key()).toString()));
        std::fflush(stdout);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(250, 250, 250));
        QFont font = painter.font();
        font.setPixelSize(height() / 12);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Slide 1"));
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    Slides slides;
    slides.setWindowTitle(QStringLiteral("slides"));
    slides.showFullScreen();
    return QApplication::exec();
}
